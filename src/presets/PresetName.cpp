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
    // A name goes into menus, the journal and the record of changes: nothing in it may break a line, turn the
    // text's direction or hide. Whole code points are judged; a lone surrogate is refused as one.
    for (qsizetype i = 0; i < n.size(); ++i) {
        char32_t c = n[i].unicode();
        if (n[i].isHighSurrogate() && i + 1 < n.size() && n[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(n[i], n[i + 1]), ++i;
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return QStringLiteral("A preset's name cannot hold control, formatting, private or unassigned characters "
                                  "such as tabs and line breaks; it has U+%1.")
                .arg(QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
        default: break;
        }
    }
    return {};
}

bool same(const QString &a, const QString &b)
{
    return normalized(a).compare(normalized(b), Qt::CaseInsensitive) == 0;
}

} // namespace PresetName
