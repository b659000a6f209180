#include "lrvtextrtfreader.h"

#include "lrvcompressedrtf.h"
#include "lrvdocumentunits.h"
#include "lrvfontregistry.h"
#include "lrvformatbounds.h"
#include "lrvformatproperties.h"
#include "lrvmailbody.h"
#include "lrvtabstops.h"
#include "lrvtextrtfreader_p.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QIODevice>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

LRVTextRtfReaderPrivate::LRVTextRtfReaderPrivate(QIODevice *inputDevice)
    : device(inputDevice), fonts(*this), colors(*this), characters(*this), paragraphs(*this),
      styleSheet(*this), settings(*this), tables(*this), lists(*this), legacyLists(*this),
      pictures(*this), fields(*this), notes(*this), shapes(*this), sections(*this)
{
}

LRVTextRtfReaderPrivate::~LRVTextRtfReaderPrivate() = default;

namespace {

// The last pass over the blocks, once lists have their indents: turns the
// page breaks recorded after blocks during the read into breaks before the
// following blocks, and, when tabs were read, measures each block's tab
// positions from where Qt starts its first line instead of from the text
// area's edge.
void finishBlocks(QTextDocument *document, bool tabsRead)
{
    QTextCursor cursor(document);
    bool breakBefore = false;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        bool changed = false;
        QTextFormat::PageBreakFlags policy = format.pageBreakPolicy();
        const bool breakAfter = policy.testFlag(QTextFormat::PageBreak_AlwaysAfter);
        if (breakAfter || breakBefore) {
            policy.setFlag(QTextFormat::PageBreak_AlwaysAfter, false);
            if (breakBefore)
                policy |= QTextFormat::PageBreak_AlwaysBefore;
            format.setPageBreakPolicy(policy);
            changed = true;
        }
        breakBefore = breakAfter;
        if (tabsRead && format.hasProperty(QTextFormat::TabPositions)) {
            const qreal origin = lrvTabOrigin(format, block.textList(), document);
            if (origin != 0) {
                format.setTabPositions(lrvShiftedTabs(format.tabPositions(), -origin));
                changed = true;
            }
        }
        if (!changed)
            continue;
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
}

QString readErrorMessage(int code)
{
    switch (code) {
    case UnmatchedOpenBraceError:
        return QCoreApplication::translate("LRVTextRtfReader", "Unmatched '{' in Rich Text file.");
    case UnmatchedCloseBraceError:
        return QCoreApplication::translate("LRVTextRtfReader", "Unmatched '}' in Rich Text file.");
    case UnmatchedBraceError:
        return QCoreApplication::translate("LRVTextRtfReader", "Unmatched '{' in Rich Text file.");
    case InvalidSdataCharacterError:
        return QCoreApplication::translate("LRVTextRtfReader",
                                           "Invalid character found in #SDATA.");
    case InvalidTableError:
        return QCoreApplication::translate("LRVTextRtfReader",
                                           "Invalid table encountered in Rich Text file.");
    case AssertionError:
        return QCoreApplication::translate("LRVTextRtfReader", "Assertion Error.");
    case UnexpectedEndOfFileError:
        return QCoreApplication::translate("LRVTextRtfReader", "Unexpected end of file.");
    case InvalidControlWordError:
        return QCoreApplication::translate("LRVTextRtfReader", "Invalid control word encountered.");
    case InvalidControlWordParameterError:
        return QCoreApplication::translate("LRVTextRtfReader",
                                           "Invalid control word parameter encountered.");
    case DeviceOpenError:
        return QCoreApplication::translate("LRVTextRtfReader", "Could not open device.");
    case CompressedRtfError:
        // The read gives the decompressor's own message in its place.
        return QCoreApplication::translate("LRVTextRtfReader",
                                           "The compressed RTF could not be decompressed.");
    default:
        return QString();
    }
}

// How much of a file's start is looked at for the words that say it
// encapsulates HTML or text (they come right after \\rtf1 and the code page).
constexpr qsizetype EncapsulationHeadBytes = 4096;

// Whether device holds compressed RTF (by its header); if so, reads the
// stream (no more than its header gives, and a little over so that a size
// off by more than the tolerance shows) and decompresses it into rtf, false
// with the message in error when that fails.
bool readCompressedRtf(QIODevice *device, bool *found, QByteArray *rtf, QString *error)
{
    *found = false;
    if (!device || (!device->isOpen() && !device->open(QIODevice::ReadOnly)))
        return true; // the parse reports the device
    const QByteArray head = device->peek(16);
    if (lrvCompressedRtfKind(head) == LRVCompressedRtfKind::None)
        return true;
    *found = true;
    const LRVCompressedRtfOptions options;
    const qint64 compSize = qint64(uchar(head[0])) | qint64(uchar(head[1])) << 8 |
                            qint64(uchar(head[2])) << 16 | qint64(uchar(head[3])) << 24;
    // Compressed data is at most a ninth larger than the RTF it makes.
    const qint64 wanted = qMin(compSize + 4 + 12 + 1, options.maxRawSize / 8 * 9 + 64);
    QByteArray stream;
    while (stream.size() < wanted) {
        const QByteArray chunk = device->read(qMin<qint64>(wanted - stream.size(), 1 << 20));
        if (chunk.isEmpty())
            break;
        stream += chunk;
    }
    return lrvDecompressRtf(stream, rtf, error, options);
}

} // namespace

LRVTextRtfReader::LRVTextRtfReader(QIODevice *device) : d(new LRVTextRtfReaderPrivate(device)) {}

LRVTextRtfReader::~LRVTextRtfReader()
{
    delete d;
}

bool LRVTextRtfReader::read(QTextDocument *document)
{
    return read(document, true);
}

bool LRVTextRtfReader::read(QTextDocument *document, bool removeInvalidCharacters)
{
    if (!document)
        return false;
    // The document's default character format: the properties its default
    // font sets explicitly.
    QTextCharFormat base;
    base.setFont(document->defaultFont(), QTextCharFormat::FontPropertiesSpecifiedOnly);
    lrvCleanBaseCharFormat(base);
    return readWithFormat(document, removeInvalidCharacters, base);
}

namespace {
// RTF's size for text without \fs.
constexpr qreal DefaultFontPointSize = 12.0;
// RTF's tab distance where a document gives no \deftab: half an inch.
constexpr int DefaultTabTwips = 720;
} // namespace

bool LRVTextRtfReader::readWithFormat(QTextDocument *document, bool removeInvalidCharacters,
                                      const QTextCharFormat &baseFormat)
{
    if (!document)
        return false;

    if (!document->isEmpty())
        document->clear();

    d->removeInvalidCharacters = removeInvalidCharacters;
    d->document = document;

    QTextCharFormat base = baseFormat;
    base.clearProperty(QTextFormat::ForegroundBrush);
    base.clearProperty(QTextFormat::BackgroundBrush);
    base.clearProperty(QTextFormat::ObjectIndex);
    base.setProperty(QTextFormat::FontHintingPreference, int(QFont::PreferDefaultHinting));
    d->baseCharFormat = base;
    d->defaultCharFormat = base;
    // Text that names no size is at RTF's default size, unless the caller's
    // base format gives one.
    if (!base.hasProperty(QTextFormat::FontPointSize) &&
        !base.hasProperty(QTextFormat::FontPixelSize))
        d->defaultCharFormat.setFontPointSize(DefaultFontPointSize);

    // Font names the installed families do not match are put to the
    // platform at most this many times per read (about half a millisecond
    // each); real documents name a few dozen fonts.
    const LRVFontPlatformBudget fontBudget(LRVRtfFontTableReader::FontQuestionBudget);

    const bool undoWasEnabled = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);

    // Tab stops are half an inch apart unless \deftab says otherwise.
    QTextOption tabs = document->defaultTextOption();
    tabs.setTabStopDistance(lrvTwipsToDocumentUnits(DefaultTabTwips));
    document->setDefaultTextOption(tabs);

    QTextCursor cursor(document);
    d->setCursor(&cursor);
    cursor.beginEditBlock();

    d->destination = DestBody;
    d->imageCounter = 1;
    d->decodedPictureBytes = 0;

    // Compressed RTF (an e-mail body) is decompressed first, and RTF that
    // encapsulates an HTML or text message is read whole, so that the
    // original can stand in for a rendition that lacks it: either is then
    // parsed from those bytes in place of the device.
    bool held = false;
    QByteArray bytes;
    QBuffer heldDevice(&bytes);
    QIODevice *const inputDevice = d->device;
    d->decompressError.clear();
    if (!readCompressedRtf(inputDevice, &held, &bytes, &d->decompressError)) {
        d->errorCode = CompressedRtfError;
    } else {
        const QByteArray head =
            held ? bytes.left(EncapsulationHeadBytes)
                 : (inputDevice && inputDevice->isOpen() ? inputDevice->peek(EncapsulationHeadBytes)
                                                         : QByteArray());
        const bool encapsulates = lrvEncapsulatedFormat(head) != LRVEncapsulatedFormat::None;
        if (encapsulates && !held) {
            bytes = inputDevice->readAll();
            held = true;
        }
        if (held) {
            heldDevice.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
            d->device = &heldDevice;
        }
        d->errorCode = d->parse();
        d->errorPosition = d->device ? d->device->pos() : 0;
        d->device = inputDevice;
        if (!encapsulates)
            bytes.clear();
    }

    // Table cells may have replaced the cursor; whatever is current now is
    // released by the table part, which hands the read's own cursor back.
    d->tables.finishRead();
    d->sections.finishDocument(document);
    cursor.endEditBlock();
    d->setCursor(nullptr);

    QTextOption option = document->defaultTextOption();
    option.setFlags(QTextOption::Flags());
    document->setDefaultTextOption(option);

    finishBlocks(document, d->paragraphs.tabsRead());
    // Whatever a word gave that no word processor would lay out (a cell
    // padding of a million inches, say) is brought into range here, so
    // that no view or print of the document hangs in Qt's layout.
    lrvBoundDocumentFormats(document);

    document->setUndoRedoEnabled(undoWasEnabled);

    d->colors.finishDocument(document);
    d->settings.finishDocument(document);

    // An HTML-only body (its text all in the HTML's tags, no RTF rendition)
    // reads as the HTML it keeps, never as an empty document.
    if (d->errorCode == NoError && !bytes.isEmpty())
        lrvReplaceWithEncapsulatedOriginal(bytes, document, d->defaultCharFormat.fontPointSize());

    d->document = nullptr;
    return d->errorCode == NoError;
}

QString LRVTextRtfReader::errorString() const
{
    QString message = readErrorMessage(d->errorCode);
    if (d->errorCode >= 1 && d->errorCode <= 9) {
        if (!message.isEmpty())
            message += QLatin1Char(' ');
        message += QCoreApplication::translate("LRVTextRtfReader", "RTF file position: %1")
                       .arg(d->errorPosition);
    }
    if (d->errorCode == CompressedRtfError && !d->decompressError.isEmpty())
        message = d->decompressError;
    return message;
}

void LRVTextRtfReader::setKeepHiddenText(bool keep)
{
    d->keepHiddenText = keep;
}

void LRVTextRtfReader::setPictureBudget(qint64 bytes)
{
    d->pictureBudget = bytes;
}

qint64 LRVTextRtfReader::pictureBudget() const
{
    return d->pictureBudget;
}

void LRVTextRtfReader::setIgnoreZeroRightIndent(bool ignore)
{
    d->ignoreZeroRightIndent = ignore;
}

void LRVTextRtfReader::setConvertRevisionColors(bool convert)
{
    d->convertRevisionColors = convert;
}

void LRVTextRtfReader::setInlineAnnotations(bool inlineAnnotations)
{
    d->inlineAnnotations = inlineAnnotations;
}

void LRVTextRtfReader::setInlineFootnotes(bool inlineFootnotes)
{
    d->inlineFootnotes = inlineFootnotes;
}

void LRVTextRtfReader::setInsertFootnoteMarker(bool insert)
{
    d->insertFootnoteMarker = insert;
}

void LRVTextRtfReader::setHeadersInFlow(bool inFlow)
{
    d->headersInFlow = inFlow;
}

void LRVTextRtfReader::setFootnoteMarker(const QString &marker)
{
    d->footnoteMarker = marker;
}
