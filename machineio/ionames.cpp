/*
 * Keeps the texts of the I/O pages in constant tables and looks them up by index and language. The
 * four public functions differ only in the table and row count they hand to pick, which does the
 * range checks and the conversion to QString. A row's position is its index and a text's position
 * within the row is its language, so both orders are fixed by the code that uses them.
 */
#include "machineio/ionames.h"

#include "app/params/sysparams.h"

// The Traditional Chinese labels are empty in the factory tables.
const IoNameText g_ioInputLabels[kIoSignalCount] = {
    {{"输入 1", "Input 1", "", "入力 1"}},
    {{"输入 3", "Input 3", "", "入力 3"}},
    {{"输入 4", "Input 4", "", "入力 4"}},
    {{"输入 5", "Input 5", "", "入力 5"}},
    {{"输入 6", "Input 6", "", "入力 6"}},
    {{"输入 7", "Input 7", "", "入力 7"}},
    {{"输入 8", "Input 8", "", "入力 8"}},
    {{"输入 9", "Input 9", "", "入力 9"}},
    {{"输入 10", "Input 10", "", "入力 10"}},
    {{"输入 11", "Input 11", "", "入力 11"}},
};

// The printed number cannot be derived from the index: the outputs skip 3, so index 2 reads Output
// 4 and index 9 reads Output 11. The input labels skip 2 instead.
const IoNameText g_ioOutputLabels[kIoSignalCount] = {
    {{"输出 1", "Output 1", "", "出力 1"}},
    {{"输出 2", "Output 2", "", "出力 2"}},
    {{"输出 4", "Output 4", "", "出力 4"}},
    {{"输出 5", "Output 5", "", "出力 5"}},
    {{"输出 6", "Output 6", "", "出力 6"}},
    {{"输出 7", "Output 7", "", "出力 7"}},
    {{"输出 8", "Output 8", "", "出力 8"}},
    {{"输出 9", "Output 9", "", "出力 9"}},
    {{"输出 10", "Output 10", "", "出力 10"}},
    {{"输出 11", "Output 11", "", "出力 11"}},
};

// The row number is the value kept in the parameters, for example 7 for "Res but". Moving or
// removing a row would give stored settings another meaning; new rows belong at the end, with the
// count raised to match.
const IoNameText g_inputFunctionNames[kInputFunctionCount] = {
    {{"开模到位", "Mol op", "開模到位", "Mol op"}},
    {{"安全门关", "clo door", "安全門關", "clo door"}},
    {{"安全门开", "op door", "安全門開", "op door"}},
    {{"顶针退", "Thim O", "頂針退", "Thim O"}},
    {{"顶针进", "Thim I", "頂針進", "Thim I"}},
    {{"开模阀", "Mol val", "開模閥", "Mol val"}},
    {{"机械手", "Manip", "機械手", "Manip"}},
    {{"复位键", "Res but", "復位鍵", "Res but"}},
    {{"滑块退", "Slid back", "滑塊退", "Slid back"}},
    {{"机手上行", "Mac up", "機手上行", "Mac up"}},
    {{"中子A进", "Neu A I", "中子A進", "Neu A I"}},
    {{"中子A退", "Neu A O", "中子A退", "Neu A O"}},
    {{"中子B进", "Neu B I", "中子B進", "Neu B I"}},
    {{"中子B退", "Neu B O", "中子B退", "Neu B O"}},
    {{"中子C进", "Neu C I", "中子C進", "Neu C I"}},
    {{"中子C退", "Neu C O", "中子C退", "Neu C O"}},
};

// Numbered independently of the inputs: "Neu A I" is 2 here but 10 among the input functions, so
// an index is meaningful only with its own table.
const IoNameText g_outputFunctionNames[kOutputFunctionCount] = {
    {{"允许合模", "Al clam", "允許合模", "Al clam"}},
    {{"允许顶针", "Al thim", "允許頂針", "Al thim"}},
    {{"中子A进", "Neu A I", "中子A進", "Neu A I"}},
    {{"中子A退", "Neu A O", "中子A退", "Neu A O"}},
    {{"中子B进", "Neu B I", "中子B進", "Neu B I"}},
    {{"中子B退", "Neu B O", "中子B退", "Neu B O"}},
    {{"中子C进", "Neu C I", "中子C進", "Neu C I"}},
    {{"中子C退", "Neu C O", "中子C退", "Neu C O"}},
    {{"允许绞牙", "Al thread", "允許絞牙", "Al thread"}},
    {{"允许旋转", "Rot", "允許旋轉", "Rot"}},
    {{"允许左移", "L shift", "允許左移", "L shift"}},
    {{"允许右移", "R shift", "允許右移", "R shift"}},
    {{"允许移模", "Mov mol", "允許移模", "Mov mol"}},
    {{"机手动作", "Mac mov", "機手動作", "Mac mov"}},
};

namespace {

// The pointer carries no length, so count must be the table's real number of rows.
QString pick(const IoNameText *table, int count, int index)
{
    if (index < 0 || index >= count)
        return QString();
    // Read at every call, so a language change takes effect with the next lookup, while texts
    // already set on widgets stay as they are. An unknown language falls back to the first column,
    // but an empty entry is returned empty and not replaced from another column.
    const int language = g_languageIndex >= 0 && g_languageIndex < 4 ? g_languageIndex : 0;
    return QString::fromUtf8(table[index].text[language]);
}

} // namespace

QString ioInputLabel(int input)
{
    return pick(g_ioInputLabels, kIoSignalCount, input);
}

QString ioOutputLabel(int output)
{
    return pick(g_ioOutputLabels, kIoSignalCount, output);
}

QString inputFunctionName(int function)
{
    return pick(g_inputFunctionNames, kInputFunctionCount, function);
}

// Valid from 0 to 13, two fewer than for inputs: 14 names an input function but gives an empty
// text here.
QString outputFunctionName(int function)
{
    return pick(g_outputFunctionNames, kOutputFunctionCount, function);
}
