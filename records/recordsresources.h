#pragma once
// The chart and statistics dialogs' English captions are compiled into the
// library; this installs them when the language is English (1) and removes
// them otherwise. Each dialog calls it before its first caption.
void initRecordsResources();
