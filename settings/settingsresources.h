#pragma once
// The settings screens' English captions are compiled into the library;
// this installs them when the language is English (1) and removes them
// otherwise. The dialog calls it before its first caption.
void initSettingsResources();
