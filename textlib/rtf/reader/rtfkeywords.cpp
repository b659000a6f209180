/*
 * Translates between RTF control words and the numeric ids the rest of the reader code switches
 * on. One constant array lists the pairs; on first use it fills a hash from id to word, and a
 * second index from word to id is then derived from that hash, so both directions hold the same
 * pairs. Looking up a word hashes its bytes and probes the index, while asking for the text of an
 * id goes to the hash. All public functions reach the data through one shared accessor, so none of
 * them has to be called before the others.
 */
#include "rtfkeywords.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// One row of the vocabulary. Ids and spellings must both be unique: a repeated id would overwrite
// the earlier word in the id map, and that word would then be absent from the index too; for a
// repeated spelling, the iteration order of the hash would decide which id is found.
struct KeywordEntry
{
    LRVRtfKeyword id;
    // Spelled with its leading backslash and without a numeric parameter. It has to point to
    // storage that lives as long as the process, because the maps keep this pointer rather than
    // the characters.
    const char *word;
};

// The vocabulary. The strings are constants; the maps refer to them without
// copying (QByteArray::fromRawData).
constexpr KeywordEntry keywordEntries[] = {
    {KwRtf, "\\rtf"},
    {KwAnsi, "\\ansi"},
    {KwAnsicpg, "\\ansicpg"},
    {KwCpg, "\\cpg"},
    {KwFcharset, "\\fcharset"},
    {KwDeff, "\\deff"},
    {KwFonttbl, "\\fonttbl"},
    {KwColortbl, "\\colortbl"},
    {KwExpandedcolortbl, "\\expandedcolortbl"},
    {KwRed, "\\red"},
    {KwGreen, "\\green"},
    {KwBlue, "\\blue"},
    {KwCsgenericrgb, "\\csgenericrgb"},
    {KwCssrgb, "\\cssrgb"},
    {KwCspthree, "\\cspthree"},
    {KwCsgray, "\\csgray"},
    {KwC, "\\c"},
    {KwCf, "\\cf"},
    {KwCb, "\\cb"},
    {KwHighlight, "\\highlight"},
    {KwChcfpat, "\\chcfpat"},
    {KwChcbpat, "\\chcbpat"},
    {KwFroman, "\\froman"},
    {KwFnil, "\\fnil"},
    {KwFswiss, "\\fswiss"},
    {KwFmodern, "\\fmodern"},
    {KwFscript, "\\fscript"},
    {KwFdecor, "\\fdecor"},
    {KwFtech, "\\ftech"},
    {KwFbidi, "\\fbidi"},
    {KwUc, "\\uc"},
    {KwU, "\\u"},
    {KwHexChar, "\\\'"},
    {KwNonBreakingSpace, "\\~"},
    {KwOptionalHyphen, "\\-"},
    {KwNonBreakingHyphen, "\\_"},
    {KwIgnorable, "\\*"},
    {KwUpr, "\\upr"},
    {KwUd, "\\ud"},
    {KwBackslash, "\\\\"},
    {KwOpenBrace, "\\{"},
    {KwCloseBrace, "\\}"},
    {KwTab, "\\tab"},
    {KwLquote, "\\lquote"},
    {KwRquote, "\\rquote"},
    {KwLdblquote, "\\ldblquote"},
    {KwRdblquote, "\\rdblquote"},
    {KwEndash, "\\endash"},
    {KwEmdash, "\\emdash"},
    {KwBullet, "\\bullet"},
    {KwLine, "\\line"},
    {KwAbsw, "\\absw"},
    {KwAbsh, "\\absh"},
    {KwNowrap, "\\nowrap"},
    {KwPosxl, "\\posxl"},
    {KwPosxc, "\\posxc"},
    {KwPosxr, "\\posxr"},
    {KwBin, "\\bin"},
    {KwF, "\\f"},
    {KwFs, "\\fs"},
    {KwFprq, "\\fprq"},
    {KwFalt, "\\falt"},
    {KwI, "\\i"},
    {KwB, "\\b"},
    {KwOutl, "\\outl"},
    {KwStrokewidth, "\\strokewidth"},
    {KwStrokec, "\\strokec"},
    {KwSub, "\\sub"},
    {KwSuper, "\\super"},
    {KwNosupersub, "\\nosupersub"},
    {KwStrike, "\\strike"},
    {KwStrikec, "\\strikec"},
    {KwStriked, "\\striked"},
    {KwCaps, "\\caps"},
    {KwScaps, "\\scaps"},
    {KwUlnone, "\\ulnone"},
    {KwUl, "\\ul"},
    {KwUlc, "\\ulc"},
    {KwUld, "\\uld"},
    {KwUldash, "\\uldash"},
    {KwUldashd, "\\uldashd"},
    {KwUldashdd, "\\uldashdd"},
    {KwUlwave, "\\ulwave"},
    {KwUlw, "\\ulw"},
    {KwUldb, "\\uldb"},
    {KwFet, "\\fet"},
    {KwFtnbj, "\\ftnbj"},
    {KwAenddoc, "\\aenddoc"},
    {KwChatn, "\\chatn"},
    {KwChftn, "\\chftn"},
    {KwAnnotation, "\\annotation"},
    {KwAtnref, "\\atnref"},
    {KwAtrfstart, "\\atrfstart"},
    {KwAtrfend, "\\atrfend"},
    {KwAtnid, "\\atnid"},
    {KwAtnauthor, "\\atnauthor"},
    {KwFootnote, "\\footnote"},
    {KwFtnalt, "\\ftnalt"},
    {KwFtnrstpg, "\\ftnrstpg"},
    {KwFtnrestart, "\\ftnrestart"},
    {KwSftnrstpg, "\\sftnrstpg"},
    {KwSftnrestart, "\\sftnrestart"},
    {KwFtnrstcont, "\\ftnrstcont"},
    {KwFtnnar, "\\ftnnar"},
    {KwFtnnalc, "\\ftnnalc"},
    {KwFtnnauc, "\\ftnnauc"},
    {KwFtnnrlc, "\\ftnnrlc"},
    {KwFtnnruc, "\\ftnnruc"},
    {KwFtnnchi, "\\ftnnchi"},
    {KwSftnnar, "\\sftnnar"},
    {KwSftnnalc, "\\sftnnalc"},
    {KwSftnnauc, "\\sftnnauc"},
    {KwSftnnrlc, "\\sftnnrlc"},
    {KwSftnnruc, "\\sftnnruc"},
    {KwSftnnchi, "\\sftnnchi"},
    {KwAftnstart, "\\aftnstart"},
    {KwAftnrestart, "\\aftnrestart"},
    {KwAftnrstcont, "\\aftnrstcont"},
    {KwAftnnar, "\\aftnnar"},
    {KwAftnnalc, "\\aftnnalc"},
    {KwAftnnauc, "\\aftnnauc"},
    {KwAftnnrlc, "\\aftnnrlc"},
    {KwAftnnruc, "\\aftnnruc"},
    {KwAftnnchi, "\\aftnnchi"},
    {KwField, "\\field"},
    {KwFldinst, "\\fldinst"},
    {KwFldrslt, "\\fldrslt"},
    {KwBkmkstart, "\\bkmkstart"},
    {KwBkmkend, "\\bkmkend"},
    {KwPar, "\\par"},
    {KwParLineFeed, "\\\n"},
    {KwPage, "\\page"},
    {KwPlain, "\\plain"},
    {KwPard, "\\pard"},
    {KwKeep, "\\keep"},
    {KwKeepn, "\\keepn"},
    {KwPagebb, "\\pagebb"},
    {KwDeftab, "\\deftab"},
    {KwPardeftab, "\\pardeftab"},
    {KwIntbl, "\\intbl"},
    {KwItap, "\\itap"},
    {KwTrowd, "\\trowd"},
    {KwNesttableprops, "\\nesttableprops"},
    {KwTrgaph, "\\trgaph"},
    {KwTrautofit, "\\trautofit"},
    {KwTrleft, "\\trleft"},
    {KwTrbrdrt, "\\trbrdrt"},
    {KwTrbrdrl, "\\trbrdrl"},
    {KwTrbrdrr, "\\trbrdrr"},
    {KwTrbrdrb, "\\trbrdrb"},
    {KwClmgf, "\\clmgf"},
    {KwClmrg, "\\clmrg"},
    {KwClvmgf, "\\clvmgf"},
    {KwClvmrg, "\\clvmrg"},
    {KwClbrdrt, "\\clbrdrt"},
    {KwClbrdrl, "\\clbrdrl"},
    {KwClbrdrr, "\\clbrdrr"},
    {KwClbrdrb, "\\clbrdrb"},
    {KwClvertalt, "\\clvertalt"},
    {KwClvertalc, "\\clvertalc"},
    {KwClvertalb, "\\clvertalb"},
    {KwVertalt, "\\vertalt"},
    {KwVertalc, "\\vertalc"},
    {KwVertal, "\\vertal"},
    {KwVertalb, "\\vertalb"},
    {KwVertalj, "\\vertalj"},
    {KwUp, "\\up"},
    {KwDn, "\\dn"},
    {KwClpadt, "\\clpadt"},
    {KwClpadl, "\\clpadl"},
    {KwClpadr, "\\clpadr"},
    {KwClpadb, "\\clpadb"},
    {KwCellx, "\\cellx"},
    {KwBrdrw, "\\brdrw"},
    {KwBrdrs, "\\brdrs"},
    {KwBrdrcf, "\\brdrcf"},
    {KwBrdrnil, "\\brdrnil"},
    {KwClshdrawnil, "\\clshdrawnil"},
    {KwTx, "\\tx"},
    {KwTqr, "\\tqr"},
    {KwTqc, "\\tqc"},
    {KwTqdec, "\\tqdec"},
    {KwLi, "\\li"},
    {KwFi, "\\fi"},
    {KwRi, "\\ri"},
    {KwLin, "\\lin"},
    {KwRin, "\\rin"},
    {KwPaperw, "\\paperw"},
    {KwPaperh, "\\paperh"},
    {KwMargl, "\\margl"},
    {KwMargr, "\\margr"},
    {KwMargt, "\\margt"},
    {KwMargb, "\\margb"},
    {KwSl, "\\sl"},
    {KwSlmult, "\\slmult"},
    {KwSb, "\\sb"},
    {KwSa, "\\sa"},
    {KwQl, "\\ql"},
    {KwQr, "\\qr"},
    {KwQc, "\\qc"},
    {KwQj, "\\qj"},
    {KwLtrpar, "\\ltrpar"},
    {KwRtlpar, "\\rtlpar"},
    {KwLtrch, "\\ltrch"},
    {KwRtlch, "\\rtlch"},
    {KwLoch, "\\loch"},
    {KwHich, "\\hich"},
    {KwDbch, "\\dbch"},
    {KwAf, "\\af"},
    {KwClcbpat, "\\clcbpat"},
    {KwNestcell, "\\nestcell"},
    {KwNestrow, "\\nestrow"},
    {KwCell, "\\cell"},
    {KwRow, "\\row"},
    {KwLastrow, "\\lastrow"},
    {KwNonesttables, "\\nonesttables"},
    {KwNonshppict, "\\nonshppict"},
    {KwShppict, "\\shppict"},
    {KwPict, "\\pict"},
    {KwPngblip, "\\pngblip"},
    {KwJpegblip, "\\jpegblip"},
    {KwWmetafile, "\\wmetafile"},
    {KwPicscalex, "\\picscalex"},
    {KwPicscaley, "\\picscaley"},
    {KwPicw, "\\picw"},
    {KwPich, "\\pich"},
    {KwPicwgoal, "\\picwgoal"},
    {KwPichgoal, "\\pichgoal"},
    {KwNisusfilename, "\\nisusfilename"},
    {KwLorvanepdf, "\\lorvanepdf"},
    {KwPdffilename, "\\pdffilename"},
    {KwMathmlequation, "\\mathmlequation"},
    {KwList, "\\list"},
    {KwListtable, "\\listtable"},
    {KwListhybrid, "\\listhybrid"},
    {KwListsimple, "\\listsimple"},
    {KwListname, "\\listname"},
    {KwListtemplateid, "\\listtemplateid"},
    {KwListid, "\\listid"},
    {KwListlevel, "\\listlevel"},
    {KwLevelnfc, "\\levelnfc"},
    {KwLevelnfcn, "\\levelnfcn"},
    {KwListtext, "\\listtext"},
    {KwLevelprepend, "\\levelprepend"},
    {KwLeveltext, "\\leveltext"},
    {KwLeveltemplateid, "\\leveltemplateid"},
    {KwLevelnumbers, "\\levelnumbers"},
    {KwLevelmarker, "\\levelmarker"},
    {KwPntext, "\\pntext"},
    {KwLeveljc, "\\leveljc"},
    {KwLeveljcn, "\\leveljcn"},
    {KwLevelfollow, "\\levelfollow"},
    {KwLevelstartat, "\\levelstartat"},
    {KwLevelspace, "\\levelspace"},
    {KwLevelindent, "\\levelindent"},
    {KwListoverridetable, "\\listoverridetable"},
    {KwListoverridecount, "\\listoverridecount"},
    {KwLs, "\\ls"},
    {KwListoverride, "\\listoverride"},
    {KwLfolevel, "\\lfolevel"},
    {KwIlvl, "\\ilvl"},
    {KwStylesheet, "\\stylesheet"},
    {KwS, "\\s"},
    {KwCs, "\\cs"},
    {KwInfo, "\\info"},
    {KwOutlinelevel, "\\outlinelevel"},
    {KwFooter, "\\footer"},
    {KwFooterf, "\\footerf"},
    {KwFooterl, "\\footerl"},
    {KwFooterr, "\\footerr"},
    {KwHeader, "\\header"},
    {KwHeaderf, "\\headerf"},
    {KwHeaderl, "\\headerl"},
    {KwHeaderr, "\\headerr"},
    {KwTitlepg, "\\titlepg"},
    {KwPgnrestart, "\\pgnrestart"},
    {KwPgnstarts, "\\pgnstarts"},
    {KwChpgn, "\\chpgn"},
    {KwPgncont, "\\pgncont"},
    {KwPgndec, "\\pgndec"},
    {KwPgnucrm, "\\pgnucrm"},
    {KwPgnlcrm, "\\pgnlcrm"},
    {KwPgnucltr, "\\pgnucltr"},
    {KwPgnlcltr, "\\pgnlcltr"},
    {KwFacingp, "\\facingp"},
    {KwMargmirror, "\\margmirror"},
    {KwLrvrevlvl, "\\lrvrevlvl"},
    {KwSect, "\\sect"},
    {KwSectd, "\\sectd"},
    {KwShp, "\\shp"},
    {KwShpinst, "\\shpinst"},
    {KwSp, "\\sp"},
    {KwSn, "\\sn"},
    {KwSv, "\\sv"},
    {KwShprslt, "\\shprslt"},
    {KwEmfblip, "\\emfblip"},
    {KwDibitmap, "\\dibitmap"},
    {KwWbitmap, "\\wbitmap"},
    {KwWbmbitspixel, "\\wbmbitspixel"},
    {KwWbmwidthbytes, "\\wbmwidthbytes"},
    {KwPiccropl, "\\piccropl"},
    {KwPiccropr, "\\piccropr"},
    {KwPiccropt, "\\piccropt"},
    {KwPiccropb, "\\piccropb"},
    {KwV, "\\v"},
    {KwMac, "\\mac"},
    {KwPc, "\\pc"},
    {KwPca, "\\pca"},
    {KwPn, "\\pn"},
    {KwPnlvl, "\\pnlvl"},
    {KwPnlvlblt, "\\pnlvlblt"},
    {KwPnlvlbody, "\\pnlvlbody"},
    {KwPnlvlcont, "\\pnlvlcont"},
    {KwPndec, "\\pndec"},
    {KwPnucrm, "\\pnucrm"},
    {KwPnlcrm, "\\pnlcrm"},
    {KwPnucltr, "\\pnucltr"},
    {KwPnlcltr, "\\pnlcltr"},
    {KwPnord, "\\pnord"},
    {KwPncard, "\\pncard"},
    {KwPnordt, "\\pnordt"},
    {KwPnstart, "\\pnstart"},
    {KwPnindent, "\\pnindent"},
    {KwPnhang, "\\pnhang"},
    {KwPntxta, "\\pntxta"},
    {KwPntxtb, "\\pntxtb"},
    {KwPnf, "\\pnf"},
    {KwPnb, "\\pnb"},
    {KwPni, "\\pni"},
    {KwPnrestart, "\\pnrestart"},
    {KwPnseclvl, "\\pnseclvl"},
    {KwPnprev, "\\pnprev"},
    {KwExpnd, "\\expnd"},
    {KwExpndtw, "\\expndtw"},
    {KwCharscalex, "\\charscalex"},
    {KwCbpat, "\\cbpat"},
    {KwCfpat, "\\cfpat"},
    {KwShading, "\\shading"},
    {KwContextualspace, "\\contextualspace"},
    {KwListoverridestartat, "\\listoverridestartat"},
    {KwTrhdr, "\\trhdr"},
    {KwTrql, "\\trql"},
    {KwTrqc, "\\trqc"},
    {KwTrqr, "\\trqr"},
    {KwTrpaddt, "\\trpaddt"},
    {KwTrpaddr, "\\trpaddr"},
    {KwTrpaddb, "\\trpaddb"},
    {KwTrpaddl, "\\trpaddl"},
    {KwTrpaddft, "\\trpaddft"},
    {KwTrpaddfr, "\\trpaddfr"},
    {KwTrpaddfb, "\\trpaddfb"},
    {KwTrpaddfl, "\\trpaddfl"},
    {KwClpadft, "\\clpadft"},
    {KwClpadfr, "\\clpadfr"},
    {KwClpadfb, "\\clpadfb"},
    {KwClpadfl, "\\clpadfl"},
    {KwTrftsWidth, "\\trftsWidth"},
    {KwTrwWidth, "\\trwWidth"},
    {KwClftsWidth, "\\clftsWidth"},
    {KwClwWidth, "\\clwWidth"},
    {KwBrdrnone, "\\brdrnone"},
    {KwBrdrtbl, "\\brdrtbl"},
    {KwCldglu, "\\cldglu"},
    {KwCldgll, "\\cldgll"},
    {KwShptxt, "\\shptxt"},
    {KwShpgrp, "\\shpgrp"},
    {KwShpleft, "\\shpleft"},
    {KwShpright, "\\shpright"},
    {KwDo, "\\do"},
    {KwDptxbxtext, "\\dptxbxtext"},
    {KwDpxsize, "\\dpxsize"},
    {KwObjdata, "\\objdata"},
    {KwTitle, "\\title"},
    {KwSubject, "\\subject"},
    {KwAuthor, "\\author"},
    {KwKeywords, "\\keywords"},
    {KwDoccomm, "\\doccomm"},
    {KwCompany, "\\company"},
    {KwSbknone, "\\sbknone"},
    {KwSbkcol, "\\sbkcol"},
    {KwSbkpage, "\\sbkpage"},
    {KwSbkeven, "\\sbkeven"},
    {KwSbkodd, "\\sbkodd"},
    {KwPgwsxn, "\\pgwsxn"},
    {KwPghsxn, "\\pghsxn"},
    {KwMarglsxn, "\\marglsxn"},
    {KwMargrsxn, "\\margrsxn"},
    {KwMargtsxn, "\\margtsxn"},
    {KwMargbsxn, "\\margbsxn"},
    {KwLndscpsxn, "\\lndscpsxn"},
    {KwLandscape, "\\landscape"},
    {KwHeadery, "\\headery"},
    {KwFootery, "\\footery"},
    {KwCols, "\\cols"},
    {KwColsx, "\\colsx"},
    {KwColno, "\\colno"},
    {KwColw, "\\colw"},
    {KwColsr, "\\colsr"},
    {KwLinebetcol, "\\linebetcol"},
    {KwGutter, "\\gutter"},
    {KwColumn, "\\column"},
    {KwEnddoc, "\\enddoc"},
    {KwEndnotes, "\\endnotes"},
    {KwAendnotes, "\\aendnotes"},
    {KwFtnstart, "\\ftnstart"},
    {KwFtnsep, "\\ftnsep"},
    {KwFtnsepc, "\\ftnsepc"},
    {KwFtncn, "\\ftncn"},
    {KwAftnsep, "\\aftnsep"},
    {KwAftnsepc, "\\aftnsepc"},
    {KwAftncn, "\\aftncn"},
    {KwBrdrt, "\\brdrt"},
    {KwBrdrb, "\\brdrb"},
    {KwBrdrl, "\\brdrl"},
    {KwBrdrr, "\\brdrr"},
    {KwBox, "\\box"},
    {KwBrdrbtw, "\\brdrbtw"},
    {KwBrsp, "\\brsp"},
    {KwBrdrdb, "\\brdrdb"},
    {KwBrdrth, "\\brdrth"},
    {KwBrdrdot, "\\brdrdot"},
    {KwBrdrdash, "\\brdrdash"},
    {KwFtntj, "\\ftntj"},
    {KwDeflang, "\\deflang"},
    {KwTrkeep, "\\trkeep"},
};

// Ties the number of rows to the constant that also sizes the hash and bounds the index. A row
// added without raising the count, or the reverse, stops the build.
static_assert(sizeof(keywordEntries) / sizeof(keywordEntries[0]) == LRVRtfKeywordCount,
              "keyword table size");

// Word -> id as an open-addressing table: the tokenizer looks up every
// control word, so the lookup hashes the bytes once (FNV-1a) and compares
// only on a hash hit.
class WordIndex
{
public:
    void clear()
    {
        std::fill(std::begin(entries), std::end(entries), Slot());
        count = 0;
    }
    // Counts occupied slots instead of scanning them, so the test costs nothing on the lookup
    // path.
    bool isEmpty() const { return count == 0; }

    // Linear probing: starts at the slot the hash names and walks on until it meets a free slot or
    // the same word. A word already present has its id replaced. The word must not be null, as a
    // null word is what marks a slot as free.
    void insert(const QByteArray &word, int id)
    {
        const quint32 h = hash(word.constData(), int(word.size()));
        // The low bits of the hash choose the first slot: a hash of 0xE40C292C gives 0x12C, slot
        // 300. Masking the increment wraps the walk, so 1023 is followed by 0. The loop has no end
        // condition and relies on the table having a free slot.
        for (quint32 i = h & Mask;; i = (i + 1) & Mask) {
            Slot &slot = entries[i];
            if (slot.word.isNull() || (slot.hash == h && slot.word == word)) {
                // Has to be tested before the slot is overwritten below; replacing an existing
                // word must not raise the count.
                if (slot.word.isNull())
                    ++count;
                // The full hash is stored along with the word, so that later probes can reject a
                // different word without reading its bytes. Copying the QByteArray shares its data
                // and duplicates no characters.
                slot = Slot{word, h, id};
                return;
            }
        }
    }

    // Repeats the walk of insert() from the same starting slot. The first free slot proves the
    // word absent, since insert() would have used it; this holds because single entries are not
    // removed. The bytes need no terminating zero, as the length alone delimits them.
    int value(const char *bytes, int length) const
    {
        const quint32 h = hash(bytes, length);
        for (quint32 i = h & Mask;; i = (i + 1) & Mask) {
            const Slot &slot = entries[i];
            if (slot.word.isNull())
                return KwNone;
            if (slot.hash == h && slot.word.size() == length &&
                std::memcmp(slot.word.constData(), bytes, size_t(length)) == 0)
                return slot.id;
        }
    }

private:
    // A default-constructed slot is a free one: its word is null, which differs from an empty but
    // non-null QByteArray.
    struct Slot
    {
        QByteArray word;
        // All 32 bits, not the masked slot number; words that share a slot number usually still
        // differ here.
        quint32 hash = 0;
        int id = KwNone;
    };
    // A power of two well above the vocabulary, so probes stay short.
    static constexpr quint32 Size = 1024;
    // Size - 1 has all of its low ten bits set, so "& Mask" equals the remainder modulo Size. That
    // is true only while Size is a power of two.
    static constexpr quint32 Mask = Size - 1;
    // Keeps the table less than half full, which also guarantees the free slot that ends the probe
    // loops. With 1024 slots up to 511 keywords fit; the 512th requires doubling Size.
    static_assert(Size > 2 * LRVRtfKeywordCount, "keyword index too small");

    // insert() and value() must both use this function, or a stored word would be searched for
    // from the wrong slot.
    static quint32 hash(const char *bytes, int length)
    {
        quint32 h = 2166136261u;
        // The cast to quint8 keeps bytes from 0x80 upwards from being sign-extended where char is
        // signed, so the hash is the same on every platform. The unsigned multiplication wraps
        // modulo 2^32, as FNV-1a expects.
        for (int i = 0; i < length; ++i)
            h = (h ^ quint8(bytes[i])) * 16777619u;
        return h;
    }

    Slot entries[Size];
    int count = 0;
};

// Both directions of the vocabulary, kept together so that they are built and published as one
// object.
struct KeywordTable
{
    // The byte arrays here do not own their characters; they point into the string literals of
    // keywordEntries.
    QHash<int, QByteArray> wordById;
    WordIndex idByWord;
};

// Expects an empty table. The second loop reads what the first one stored, so their order matters.
// The hash is iterated in no particular order, which affects where words land in the index but not
// what a lookup returns.
void fillKeywordTable(KeywordTable &t)
{
    // Room for the whole vocabulary up front, so the hash does not grow and rehash while it is
    // filled.
    t.wordById.reserve(LRVRtfKeywordCount);
    for (const KeywordEntry &e : keywordEntries)
        t.wordById.insert(e.id, QByteArray::fromRawData(e.word, int(qstrlen(e.word))));
    for (auto it = t.wordById.cbegin(); it != t.wordById.cend(); ++it)
        t.idByWord.insert(it.value(), it.key());
}

// Built on first use, once for the process (the initialisation of a local
// static is thread-safe), and never changed afterwards: readers and writers on
// any number of threads only read it.
const KeywordTable &table()
{
    // The lambda lets the table be filled in steps and still be const once it is visible. A thread
    // arriving during the first call waits until the initialisation is complete, so no caller sees
    // a half-filled table.
    static const KeywordTable t = [] {
        KeywordTable built;
        fillKeywordTable(built);
        return built;
    }();
    return t;
}

} // namespace

// Forces the table to be built now, so that a caller can choose when to pay for it. Calling it is
// optional and repeating it does no further work.
void buildKeywordTable()
{
    table();
}

// The word is passed with its backslash and without its parameter, and must match in full and in
// case. For the text \fs24, a length of 3 finds KwFs, while a length of 5 yields KwNone.
LRVRtfKeyword lookupKeyword(const char *bytes, int length)
{
    const KeywordTable &t = table();
    // An empty word is answered before the pointer is read, so bytes may be null when length is 0.
    if (length <= 0 || t.idByWord.isEmpty())
        return KwNone;
    // The index stores ids as plain int; each came from a table row or is KwNone, so the cast
    // gives back a real enumerator.
    return LRVRtfKeyword(t.idByWord.value(bytes, length));
}

// The text includes the backslash, for instance \par for KwPar. An id that has no row gives a null
// QByteArray. The result refers to the constant literal; changing it makes the caller's array
// detach into its own copy, leaving the table as it was.
QByteArray keywordText(int id)
{
    return table().wordById.value(id);
}
