// What the screens show of the cycle: the show mode the operator's screens
// change, and the result pictures of a verdict from wanted to handed on.

#include "cycle/mouldcycle.h"

#include "app/params/sysparams.h"

#include <QTime>

// Null is allowed: resultPictures then does nothing, and handOffPictures still reports to the
// host.
void MouldCycle::setPictures(CyclePictures *pictures)
{
    m_pictures = pictures;
}

void MouldCycle::editingPanelOpened()
{
    // Settled before the mode changes, because the judging of a group reads m_showMode.
    settleEvaluation();
    m_showMode = ShowAreaAdjusting;
}

void MouldCycle::editingPanelClosed()
{
    settleEvaluation();
    m_showMode = ShowMonitoring;
}

void MouldCycle::resamplingStarted()
{
    settleEvaluation();
    m_showMode = ShowMonitoring;
}

void MouldCycle::ngFrameAddedAsTemplate(int camera)
{
    settleEvaluation();
    // The masks keep both indices within 0 to 7. Only a held NG picture changes state; in any
    // other state the call has no effect.
    PictureState &state = m_pictureState[camera & 7][m_currentDetect & 7];
    if (state == PictureNgHeld)
        state = PictureNgAddedAsTemplate;
}

// Advances a picture by one mark. A plain NG picture needs one mark to be ready; a re-checked one
// needs two, NG then OK, matching the two markPicture calls in resultPictures. Marks in other
// states are ignored.
void MouldCycle::pictureMarked(int camera, int group)
{
    PictureState &state = m_pictureState[camera & 7][group & 7];
    switch (state) {
    case PictureNgSkipped:
    case PictureNgAddedAsTemplate:
    case PictureNgSwitchedToMould:
        state = PictureNgReady;
        break;
    case PictureNgRechecked:
        state = PictureRecheckOkDue;
        break;
    case PictureRecheckOkDue:
        state = PicturePairReady;
        break;
    default:
        break;
    }
}

void MouldCycle::resultPictures(int role, bool keepNg)
{
    if (!m_pictures)
        return;
    const SysParams *p = m_host->cycleParams();
    const int g = m_currentDetect & 7;
    const int cameras = cameraSlots();
    // Read once, so all pictures of one verdict count under the same hour.
    const int hour = QTime::currentTime().hour();
    for (int c = 0; c < cameras; ++c) {
        CameraResult result;
        // Only a picture still wanted is composed, so a repeated verdict does not compose or count
        // it twice.
        if (!m_host->cameraResult(c, m_currentDetect, &result) || m_pictureState[c][g] != PictureWanted)
            continue;
        PictureState &state = m_pictureState[c][g];
        if (!result.cameraOk) {
            // When NG pictures are kept but keepNg is false, neither branch runs and the state
            // stays PictureWanted for a later call.
            if (m_pictures->picturesKept(false) > 0 && keepNg) {
                // Held for the review unless this NG goes on without a stop.
                const bool noStop = p->okNgOutputPulses || (role == 0 && p->ejectorPulseOnProductNg);
                // With role 0 and ejectorPulseOnProductNg set, the picture is ready at once; with
                // role 1 and no output pulses it is held.
                state = noStop ? PictureNgReady : PictureNgHeld;
                m_pictures->composePicture(c, g, false);
                m_pictures->countPicture(hour, c, g, false);
            } else if (m_pictures->picturesKept(false) == 0) {
                state = PictureNone;
            }
        } else if (m_pictures->picturesKept(true) > 0) {
            state = PictureOkReady;
            m_pictures->composePicture(c, g, true);
            m_pictures->countPicture(hour, c, g, true);
        } else {
            state = PictureNone;
        }
    }
    // The held NG pictures get the operator's action; an NG re-check holds
    // its picture again, an OK one pairs it with the OK picture.
    for (int c = 0; c < cameras; ++c) {
        CameraResult result;
        if (!m_host->cameraResult(c, m_currentDetect, &result))
            continue;
        // A copy taken after the first loop, so a picture held just now matches none of the cases
        // below and waits for the operator.
        const PictureState state = m_pictureState[c][g];
        if (state == PictureNgSkipped || state == PictureNgAddedAsTemplate || state == PictureNgSwitchedToMould) {
            m_pictures->markPicture(c, g, false);
        } else if (state == PictureNgRechecked) {
            if (!result.cameraOk) {
                m_pictureState[c][g] = PictureNgHeld;
            } else {
                // The NG mark comes first, and the OK picture is composed before its own mark, in
                // the order pictureMarked steps through.
                m_pictures->markPicture(c, g, false);
                m_pictures->composePicture(c, g, true);
                m_pictures->markPicture(c, g, true);
            }
        }
    }
}

void MouldCycle::handOffPictures(bool cavity)
{
    if (m_pictures) {
        QVector<CyclePictures::Ready> ready;
        const int groups = qBound(0, m_host->cycleGroupCount(), 8);
        for (int c = 0; c < cameraSlots(); ++c) {
            for (int l = 0; l < groups; ++l) {
                PictureState &state = m_pictureState[c][l];
                const bool ok = state == PictureOkReady || state == PicturePairReady;
                const bool ng = state == PictureNgReady || state == PicturePairReady;
                // Held, skipped or half-marked pictures stay in their state and are looked at
                // again at the next hand-off.
                if (!ok && !ng)
                    continue;
                // A re-checked pair goes out as one entry with both flags set.
                ready.append({c, l, ng, ok});
                // Cleared so that the next hand-off does not pass the same picture on again.
                state = PictureNone;
            }
        }
        m_pictures->handOff(ready);
    }
    // Reached without a picture receiver too, and after handOff when there is one.
    m_host->picturesDone(cavity);
}
