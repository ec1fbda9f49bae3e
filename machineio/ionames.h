#pragma once
// Names of the machine's inputs and outputs on the I/O set-up pages, each in
// the four languages (zh-CN, en, zh-TW, ja) and chosen by g_languageIndex.

#include <QString>

struct IoNameText {
    const char *text[4];  // UTF-8, by language
};

constexpr int kIoSignalCount = 10;
constexpr int kInputFunctionCount = 16;
constexpr int kOutputFunctionCount = 14;

extern const IoNameText g_ioInputLabels[kIoSignalCount];
extern const IoNameText g_ioOutputLabels[kIoSignalCount];
extern const IoNameText g_inputFunctionNames[kInputFunctionCount];
extern const IoNameText g_outputFunctionNames[kOutputFunctionCount];

// The texts in the language in force. The function indexes come from the
// parameters, so an index outside its table gives an empty name rather than
// a read past the table.
QString ioInputLabel(int input);
QString ioOutputLabel(int output);
QString inputFunctionName(int function);
QString outputFunctionName(int function);
