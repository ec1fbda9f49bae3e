#pragma once
// What the screens show of the machine cycle. The cycle alone sets these;
// the window asks and shows them.

// The main screen's mode.
enum ShowMode {
    ShowMonitoring = 0,
    // A verdict's result, for 2 s.
    ShowResult = 1,
    // The NG stop: the editing panel is open on the NG frame.
    ShowNgReview = 2,
    // The editing panel is open on the regions (area adjusting, NG picture
    // browsing, the area check after re-sampling).
    ShowAreaAdjusting = 3,
};

// Where the result picture of a camera and group stands. The NG picture
// held for the review gets the operator's action written on it before it
// goes to the writer.
enum PictureState {
    PictureNone = 0,
    // Wanted from this cycle's evaluation.
    PictureWanted = 1,
    // Composed, waiting to go to the writer.
    PictureOkReady = 2,
    // Composed and held while the NG review is open.
    PictureNgHeld = 3,
    // The review's actions on a held NG picture.
    PictureNgSkipped = 4,
    PictureNgAddedAsTemplate = 5,
    PictureNgSwitchedToMould = 6,
    PictureNgRechecked = 7,
    // The re-check came out OK: the NG picture is marked, the re-check's OK
    // picture follows it.
    PictureRecheckOkDue = 8,
    PictureNgReady = 9,
    // The NG picture and the OK one of its re-check, written as a pair.
    PicturePairReady = 10,
};
