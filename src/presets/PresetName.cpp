#include "PresetName.h"

namespace PresetName {

QString normalized(const QString &name)
{
    return name.trimmed();
}

QString problem(const QString &name)
{
    const QString n = normalized(name);
    if (n.isEmpty())
        return QStringLiteral("A preset needs a name.");
    if (n.size() > MaxLength)
        return QStringLiteral("A preset's name is at most %1 characters; \"%2\" has %3.")
            .arg(QString::number(MaxLength), n, QString::number(n.size()));
    for (QChar c : n)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("A preset's name cannot hold control characters.");
    return {};
}

bool same(const QString &a, const QString &b)
{
    return normalized(a).compare(normalized(b), Qt::CaseInsensitive) == 0;
}

} // namespace PresetName
