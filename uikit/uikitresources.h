#pragma once
// The kit's compiled-in pictures live in a static library, so their
// registration must be pulled in explicitly; every widget that paints one
// calls this (cheap after the first time).

void initUikitResources();
