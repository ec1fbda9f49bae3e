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

// Installs ./Translator/tr_en.qm for the few captions that go through Qt's
// translation; only for English and only when the file exists.
bool installEnglishTranslation(int language);

// Loads the shared pixmaps (a missing file gives a null pixmap).
void loadSharedPixmaps();
