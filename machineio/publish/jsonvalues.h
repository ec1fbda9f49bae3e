#pragma once
// Typed reads of config.json members: a value of another type than the
// field's counts as missing. A settings struct lists its members once, in a
// table of Field rows that both the reading and the writing walk.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <type_traits>
#include <variant>

namespace PublishJson {

// A JSON number without a fractional part that fits a signed 32-bit int.
bool isInteger(const QJsonValue &value);

// Replaces field when value has the field's type.
void readInt(const QJsonValue &value, int &field);
void readString(const QJsonValue &value, QString &field);
void readBool(const QJsonValue &value, bool &field);

// A member of T under its JSON name; the member's type is its kind.
template <typename T>
struct Field {
    const char *name;
    std::variant<int T::*, QString T::*, bool T::*> member;
};

template <typename T>
void readField(const QJsonValue &value, const Field<T> &field, T &into)
{
    std::visit(
        [&](auto member) {
            auto &target = into.*member;
            using Kind = std::decay_t<decltype(target)>;
            if constexpr (std::is_same_v<Kind, int>)
                readInt(value, target);
            else if constexpr (std::is_same_v<Kind, bool>)
                readBool(value, target);
            else
                readString(value, target);
        },
        field.member);
}

template <typename T>
void writeField(QJsonObject &o, const Field<T> &field, const T &from)
{
    std::visit([&](auto member) { o.insert(QLatin1String(field.name), from.*member); },
               field.member);
}

// Missing members and members of another type leave into's values.
template <typename T, std::size_t N>
void readFields(const QJsonObject &o, const Field<T> (&table)[N], T &into)
{
    for (const Field<T> &field : table)
        readField(o.value(QLatin1String(field.name)), field, into);
}

template <typename T, std::size_t N>
QJsonObject writeFields(const Field<T> (&table)[N], const T &from)
{
    QJsonObject o;
    for (const Field<T> &field : table)
        writeField(o, field, from);
    return o;
}

} // namespace PublishJson
