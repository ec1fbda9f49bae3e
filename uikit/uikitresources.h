#pragma once
// The kit's compiled-in pictures and English captions live in a static
// library, so their registration must be pulled in explicitly. Every widget
// that paints a picture or shows a caption of its own calls this before its
// first one (cheap after the first time): it also lets the English captions
// follow g_languageIndex (1 English; every other language keeps the Chinese
// source texts).

void initUikitResources();
