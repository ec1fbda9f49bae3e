#pragma once
// Answers the program's modal boxes as they come up, for tests that drive a
// screen whose actions ask questions: a tipbox takes the next answer (true
// OK, false Cancel; Cancel when none is left), a warning is closed, anything
// else goes to the hook. Notes the text of every box.

#include "uikit/messagebox.h"

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

class BoxScript
{
public:
    QStringList seen;
    QList<bool> answers;
    std::function<void(QWidget *)> other;

    BoxScript()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { step(); });
        m_timer.start();
    }

private:
    void step()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == m_last)
            return;
        if (auto *box = qobject_cast<tipbox *>(modal)) {
            m_last = modal;
            seen << box->text();
            const bool ok = !answers.isEmpty() && answers.takeFirst();
            // The same box may ask again after this answer. The queued calls
            // go with this script's timer: a box may outlive the script.
            QTimer::singleShot(0, &m_timer, [this] { m_last = nullptr; });
            ok ? box->acceptDialog() : box->rejectDialog();
        } else if (auto *warn = qobject_cast<Warnbox *>(modal)) {
            m_last = modal;
            seen << warn->text();
            QTimer::singleShot(0, &m_timer, [this] { m_last = nullptr; });
            warn->acceptDialog();
        } else if (other) {
            m_last = modal;
            // Outside this timer's slot: the hook may run boxes of its own,
            // which this timer must still be able to answer.
            QPointer<QWidget> target(modal);
            QTimer::singleShot(0, &m_timer, [this, target] {
                if (target)
                    other(target);
            });
        }
    }

    QTimer m_timer;
    QPointer<QWidget> m_last;
};
