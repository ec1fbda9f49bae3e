#pragma once

#include <QString>

// A fresh id for a machine cycle or a published message:
// "ZuvraWin_#<first UUID group>_#yyyyMMdd_hhmmss"; mode 1 gives the UUID
// group alone.
QString makeBusinessId(int mode = 0);
