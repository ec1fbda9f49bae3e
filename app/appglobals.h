#pragma once
// Process-wide resources created once by main and never deleted.

class QMutex;
class QPixmap;

extern QMutex *g_ioMutex;
extern QMutex *g_alarmImageMutex;

extern QPixmap *g_pixmapBackground;
extern QPixmap *g_pixmapTitle;
extern QPixmap *g_pixmapLine;
extern QPixmap *g_pixmapEdit;
extern QPixmap *g_pixmapSlideru;
extern QPixmap *g_pixmapSliderd;
extern QPixmap *g_pixmapSlidert;

extern const char kProgramVersion[];

// Values every layer reads, taken once at start-up by the main window.
extern int g_screenWidth;
extern int g_screenHeight;
// Cameras opened at start-up (simulated ones included).
extern int g_cameraCount;
extern int g_simulateMode;
// SysParams.maxTemplateCount taken once before the camera views are built.
extern int g_maxTemplateCount;

// Installs ./Translator/tr_en.qm for the few captions that go through Qt's
// translation; only for English and only when the file exists.
bool installEnglishTranslation(int language);

// Loads the shared pixmaps (a missing file gives a null pixmap).
void loadSharedPixmaps();
