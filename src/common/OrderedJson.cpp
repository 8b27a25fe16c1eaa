#include "OrderedJson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace OrderedJson {

// The one element of an array, written compactly, without the brackets.
QByteArray value(const QJsonValue &v)
{
    const QByteArray array = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

QByteArray object(const QList<Member> &members, bool spaced)
{
    QByteArray out = "{";
    for (const Member &m : members) {
        if (out.size() > 1)
            out += spaced ? ", " : ",";
        out += value(m.first) + (spaced ? ": " : ":") + m.second;
    }
    return out + '}';
}

} // namespace OrderedJson
