#pragma once
// Operator-record entries made below the main window (camera registry,
// inspection) go through this one hook, which the main window installs.
// Without a hook an entry only reaches the log.

#include <QString>

#include <functional>

using OperatorRecordHook = std::function<void(const QString &text)>;

// An empty hook takes the installed one away again.
void setOperatorRecordHook(OperatorRecordHook hook);
void insertOperatorRecord(const QString &text);
