#pragma once
// The side menu's and camera panels' compiled-in pictures and English
// captions live in a static library, so their registration is pulled in by
// the widgets that use them.

// Registers the pictures once and lets the English captions follow
// g_languageIndex (1 English; every other language keeps the Chinese
// source texts). Every widget of the main screen calls it before its first
// caption, so the program needs no start-up call of its own.
void initPanelResources();
