#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <utility>

// A JSON object written with its keys in the order given, for files that people read: QJsonObject sorts its keys.
namespace OrderedJson {

// A key and its value's JSON text (value(), or an object() for one inside).
using Member = std::pair<QString, QByteArray>;

// A value's JSON text: "\"Night\"", "3", "null", "true".
QByteArray value(const QJsonValue &v);
// {"time":"...","source":"..."} on one line; `spaced` puts a space after each colon and comma.
QByteArray object(const QList<Member> &members, bool spaced = false);

} // namespace OrderedJson
