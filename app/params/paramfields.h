#pragma once
// One row per field of the parameter record: where PARAM.db keeps it, its
// default, the range the load holds it to (and the part of it the settings
// pages offer), its caption, how the change log
// names a change of it, and the settings pages that show it. The load, the
// save, the defaults, the corrections and the change log walk this table;
// the pages bind their controls to its rows.

#include "app/params/sysparams.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstddef>

// Word index of a member (or of one element of an array member).
#define PARAM_WORD(member) int(offsetof(SysParams, member) / sizeof(int32_t))

namespace ParamFields {

// How the words of a field are read and shown.
enum class Kind : uint8_t {
    Padding,      // no meaning; kept for the word positions
    Number,
    Switch,       // 1 on, 0 off; any other non-zero shows on
    ZeroOnSwitch, // 0 on, -1 off
    List,         // index of a list entry
    Derived,      // follows from other fields; never stored
    Text,         // the password characters
};

// One run of elements stored at consecutive positions of one row.
struct Stored {
    const char *row = nullptr; // nullptr: no further run
    int position = 0;          // 1-based position of the first element
    int first = 0;             // first element of the run
    int count = 1;
};

// Which way a stored run is used: the machine type in force is read from
// the position the chosen one is written to.
enum class Direction : uint8_t { Both, LoadOnly, SaveOnly };

enum class Rule : uint8_t {
    None,
    Replace,           // outside lo..hi read as unsigned: fallback
    ReplaceSigned,     // outside lo..hi: fallback
    ReplaceUnlessZero, // 0 stays; otherwise as Replace
    Clamp,             // to lo..hi
};

struct Range {
    Rule rule = Rule::None;
    int32_t lo = 0, hi = 0, fallback = 0;
    int elements = 0; // elements held to it; 0 all
    // The settings pages offer only offeredLo..offeredHi of it.
    bool offeredLess = false;
    int32_t offeredLo = 0, offeredHi = 0;
};

// What a settings control offers for a field: lo..hi, and 0 besides where
// the load keeps 0. Never a value the load corrects.
struct Offer {
    int32_t lo = 0, hi = 0;
    bool zeroToo = false;
};

enum class LogForm : uint8_t {
    None,
    Value,         // "label: before -> after"
    Switch,        // "label changed to" on / off; one entry for all slots of an
                   // array, in the state of the first slot that changed
    Own,           // the field's own message (first, before, after)
    PerCamera,     // Own, first = camera number; consecutive rows go camera by camera
    Changed,       // the message alone
};

enum class LogIn : uint8_t { Both, DialogOnly, PagedOnly };

struct Log {
    LogForm form = LogForm::None;
    int message = 0;                  // Own / PerCamera / Changed
    int label = 0;                    // label's message id; 0: the caption
    const char *trLabel = nullptr;    // label translated in the dialog's context
    const int *slotLabels = nullptr;  // per logged slot, instead of label
    int logged = 1;                   // slots logged (Value, Own)
    int onMessage = 0, offMessage = 0; // Switch states; 0: active / inactive
    LogIn in = LogIn::Both;
};

// The pages that show a field.
enum Page : unsigned {
    DialogSystem = 1u << 0,
    DialogCamera = 1u << 1,
    DialogIo = 1u << 2,
    DialogAdvanced = 1u << 3,
    PagedCommon = 1u << 4,
    PagedCamera = 1u << 5,
    PagedIo = 1u << 6,
    PagedAdvanced = 1u << 7,
};
constexpr unsigned kDialogPages = DialogSystem | DialogCamera | DialogIo | DialogAdvanced;
constexpr unsigned kPagedPages = PagedCommon | PagedCamera | PagedIo | PagedAdvanced;

struct Field {
    const char *name;     // the member's name
    int word;             // first word in SysParams (-1: outside the record)
    int count;            // words (elements)
    Kind kind;
    Stored stored[3];
    Direction direction;
    int32_t defaultValue; // every element
    Range range;
    int caption;          // message id of the paged screen's caption; 0 none
    Log log;
    unsigned pages;

    int32_t *at(SysParams *p, int element) const;
    const int32_t *at(const SysParams *p, int element) const;
    bool isOn(int32_t value) const;      // a switch word shown checked
    int32_t switchWord(bool on) const;   // the word a switch stores
    QString label(int slot = 0) const;   // the change log's label
};

// Every field, in the change log's order.
const Field *begin();
const Field *end();
int count();
const Field *find(const char *name);
// The field holding a word of the record; element gets its index.
const Field *fieldOfWord(int word, int *element = nullptr);

// The stored rows, in load and in save order.
const QStringList &loadOrder();
const QStringList &saveOrder();
// Values per row; positions no field claims read into and write from `spare`.
int rowWidth(const QString &row);
// The text inserted for a row missing from the file; empty: none.
QString rowInsertedWhenMissing(const QString &row);

// The text field a row holds whole (the password); null for a row of numbers.
const Field *textFieldOf(const QString &row);

enum class Use { Load, Save };
// The words of one row in value order.
QVector<int32_t *> rowWords(SysParams *p, const QString &row, Use use);

// Zeroes the record and sets each field's default.
void setDefaults(SysParams *p);
// Holds each field to its range.
void applyRanges(SysParams *p);
// The value the load makes of v in element `element` of the field.
int32_t loaded(const Field &f, int element, int32_t v);
// What a page offers for the field (its load range unless the row offers
// less); false for a field the load holds to no range.
bool offer(const Field &f, Offer *out);

// The operator-record text of a change (header, then one entry per change).
QString changeLog(const SysParams &o, const SysParams &n, bool paged);

} // namespace ParamFields
