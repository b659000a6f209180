#include "rtfparagraph.h"

#include "lrvtextrtfreader_p.h"
#include "rtfkeywords.h"

#include <QTextBlock>
#include <QTextCursor>

LRVRtfParagraphReader::LRVRtfParagraphReader(LRVTextRtfReaderPrivate &reader) : d(reader) {}

namespace {

// The character a special-character word stands for, or a null QChar.
QChar specialCharacter(int id)
{
    switch (id) {
    case KwLine:
        return QChar(0x2028);
    case KwTab:
        return QChar(0x0009);
    case KwNonBreakingSpace:
        return QChar(0x00A0);
    case KwOptionalHyphen:
        return QChar(0x002D);
    case KwNonBreakingHyphen:
        return QChar(0x2011);
    case KwBackslash:
        return QLatin1Char('\\');
    case KwOpenBrace:
        return QLatin1Char('{');
    case KwCloseBrace:
        return QLatin1Char('}');
    case KwLquote:
        return QChar(0x2018);
    case KwRquote:
        return QChar(0x2019);
    case KwLdblquote:
        return QChar(0x201C);
    case KwRdblquote:
        return QChar(0x201D);
    case KwEndash:
        return QChar(0x2013);
    case KwEmdash:
        return QChar(0x2014);
    case KwBullet:
        return QChar(0x2022);
    default:
        return QChar();
    }
}

} // namespace

int LRVRtfParagraphReader::handleWord(const LRVRtfControlWord &word)
{
    const QChar special = specialCharacter(word.id);
    if (!special.isNull()) {
        d.pendingText.append(special);
        return 0;
    }

    switch (word.id) {
    case KwPar:
    case KwParLineFeed:
        d.ensureParagraph();
        d.cursor->insertBlock();
        break;
    case KwPage: {
        d.ensureParagraph();
        QTextBlockFormat format = d.cursor->blockFormat();
        format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysAfter);
        d.cursor->setBlockFormat(format);
        d.cursor->insertBlock();
        format = d.cursor->blockFormat();
        QTextFormat::PageBreakFlags policy = format.pageBreakPolicy();
        policy.setFlag(QTextFormat::PageBreak_AlwaysAfter, false);
        format.setPageBreakPolicy(policy);
        d.cursor->setBlockFormat(format);
        break;
    }
    default:
        break;
    }
    return 0;
}
