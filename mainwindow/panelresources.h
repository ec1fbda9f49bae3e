#pragma once
// The side menu's and camera panels' compiled-in pictures live in a static
// library, so their registration is pulled in by the widgets that use them.

void initPanelResources();
