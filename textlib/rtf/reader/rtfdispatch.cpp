// Control-word dispatch: one switch over the keyword ids that hands each
// family of words to the reader part that owns it, and the end-of-group
// dispatch by destination.
//
// Families that may move the cursor or change the document (tables, lists,
// pictures, fields, notes, the style sheet, page settings) release the cursor
// first, so that body text held back is inserted before them. Character,
// colour, font and paragraph-property words change only the current formats;
// the paragraph part releases the cursor itself for its breaks.

#include "lrvtextrtfreader_p.h"
#include "rtfkeywords.h"

int LRVTextRtfReaderPrivate::handleControlWord(int id, bool hasParameter, int parameter)
{
    dataMode = 0;
    const LRVRtfControlWord word{id, hasParameter, parameter};
    int result = NoError;
    // The scan pass acts on the tokenizer's own words only.
    if (handleTokenizerWord(word, &result) || scanOnly)
        return result;
    // A group inside an \upr group is read only when it is the \ud version.
    if (uprChildUndecided) {
        uprChildUndecided = false;
        if (id != KwUd)
            skipGroup();
        return NoError;
    }
    // Inside a shape only its own words and what carries content count;
    // inside the information group only its strings.
    if (shapes.passesOver(id) || settings.passesOver(id))
        return NoError;
    // Of a list-override level only its start number is read: its level
    // format (a \listlevel group) must not reach the list table or the
    // paragraph.
    if (destination == DestListOverrideLevel && id != KwLevelstartat &&
        id != KwListoverridestartat) {
        if (id == KwListlevel || id == KwLeveltext || id == KwLevelmarker)
            skipGroup();
        return NoError;
    }
    // Inside the number text of older numbering only the number's own
    // characters and formats count.
    if (destination == DestLegacyNumberText && !LRVRtfLegacyListReader::actsInNumberText(id))
        return NoError;

    switch (id) {
    case KwNone:
        return AssertionError;

    // Two versions of one destination: {\upr{8-bit}{\*\ud{Unicode}}}. The
    // Unicode version is read; the rest of the group is passed over.
    case KwUpr:
        uprDepth = int(destinationStack.size());
        return NoError;

    // Words that skip the rest of their group.
    case KwAtnref:
    case KwAtnid:
    case KwAtnauthor:
    case KwBkmkstart:
    case KwBkmkend:
    case KwNonesttables:
    case KwListname:
    case KwListtext:
        skipGroup();
        return NoError;

    // Encodings and the font table.
    case KwRtf:
    case KwAnsi:
    case KwMac:
    case KwPc:
    case KwPca:
    case KwAnsicpg:
    case KwCpg:
    case KwFcharset:
    case KwDeff:
    case KwFonttbl:
    case KwFroman:
    case KwFnil:
    case KwFswiss:
    case KwFmodern:
    case KwFscript:
    case KwFdecor:
    case KwFtech:
    case KwFbidi:
    case KwF:
    case KwFprq:
        return fonts.handleWord(word);

    // Colour tables and colours.
    case KwColortbl:
    case KwExpandedcolortbl:
    case KwRed:
    case KwGreen:
    case KwBlue:
    case KwCsgenericrgb:
    case KwCssrgb:
    case KwCspthree:
    case KwCsgray:
    case KwC:
    case KwCf:
    case KwCb:
    case KwHighlight:
    case KwChcfpat:
    case KwChcbpat:
    case KwStrikec:
        return colors.handleWord(word);

    // Character formatting.
    case KwV:
    case KwFs:
    case KwI:
    case KwB:
    case KwOutl:
    case KwStrokec:
    case KwSub:
    case KwSuper:
    case KwNosupersub:
    case KwStrike:
    case KwStriked:
    case KwCaps:
    case KwScaps:
    case KwUlnone:
    case KwUl:
    case KwUlc:
    case KwUld:
    case KwUldash:
    case KwUldashd:
    case KwUldashdd:
    case KwUlwave:
    case KwUlw:
    case KwUldb:
    case KwPlain:
    case KwVertalt:
    case KwVertalc:
    case KwVertal:
    case KwVertalb:
    case KwVertalj:
    case KwUp:
    case KwDn:
    case KwLrvrevlvl:
    case KwExpnd:
    case KwExpndtw:
    case KwCharscalex:
        return characters.handleWord(word);

    // Breaks, special characters and paragraph formatting.
    case KwNonBreakingSpace:
    case KwOptionalHyphen:
    case KwNonBreakingHyphen:
    case KwBackslash:
    case KwOpenBrace:
    case KwCloseBrace:
    case KwTab:
    case KwLquote:
    case KwRquote:
    case KwLdblquote:
    case KwRdblquote:
    case KwEndash:
    case KwEmdash:
    case KwBullet:
    case KwLine:
    case KwPar:
    case KwParLineFeed:
    case KwSect:
    case KwPage:
    case KwColumn:
    case KwPard:
    case KwKeepn:
    case KwPagebb:
    case KwPardeftab:
    case KwTx:
    case KwTqr:
    case KwTqc:
    case KwTqdec:
    case KwLi:
    case KwFi:
    case KwRi:
    case KwLin:
    case KwRin:
    case KwSl:
    case KwSlmult:
    case KwSb:
    case KwSa:
    case KwQl:
    case KwQr:
    case KwQc:
    case KwQj:
    case KwLtrpar:
    case KwRtlpar:
    case KwOutlinelevel:
    case KwCbpat:
    case KwCfpat:
    case KwShading:
    case KwContextualspace: {
        const int result = paragraphs.handleWord(word);
        shapes.guardTableState();
        if (word.id == KwSect)
            sections.handleWord(word);
        return result;
    }

    // Paragraph borders.
    case KwBrdrt:
    case KwBrdrb:
    case KwBrdrl:
    case KwBrdrr:
    case KwBox:
    case KwBrdrbtw:
    case KwBrsp:
    case KwBrdrdb:
    case KwBrdrth:
    case KwBrdrdot:
    case KwBrdrdash:
        return paragraphs.handleBorderWord(word);

    // Sections, headers and footers, page numbers and note placement.
    case KwSectd:
    case KwSbknone:
    case KwSbkcol:
    case KwSbkpage:
    case KwSbkeven:
    case KwSbkodd:
    case KwPgwsxn:
    case KwPghsxn:
    case KwMarglsxn:
    case KwMargrsxn:
    case KwMargtsxn:
    case KwMargbsxn:
    case KwLndscpsxn:
    case KwLandscape:
    case KwHeadery:
    case KwFootery:
    case KwCols:
    case KwColsx:
    case KwColno:
    case KwColw:
    case KwColsr:
    case KwLinebetcol:
    case KwPgnrestart:
    case KwPgncont:
    case KwPgnstarts:
    case KwPgndec:
    case KwPgnucrm:
    case KwPgnlcrm:
    case KwPgnucltr:
    case KwPgnlcltr:
    case KwTitlepg:
    case KwFacingp:
    case KwMargmirror:
    case KwGutter:
    case KwFtnbj:
    case KwFtntj:
    case KwEndnotes:
    case KwEnddoc:
    case KwAendnotes:
    case KwAenddoc:
    case KwFtnstart:
    case KwAftnstart:
    case KwFtnrstcont:
    case KwFtnrestart:
    case KwFtnrstpg:
    case KwAftnrstcont:
    case KwAftnrestart:
    case KwFtnnar:
    case KwFtnnalc:
    case KwFtnnauc:
    case KwFtnnrlc:
    case KwFtnnruc:
    case KwFtnnchi:
    case KwAftnnar:
    case KwAftnnalc:
    case KwAftnnauc:
    case KwAftnnrlc:
    case KwAftnnruc:
    case KwAftnnchi:
    case KwFtnsep:
    case KwFtnsepc:
    case KwFtncn:
    case KwAftnsep:
    case KwAftnsepc:
    case KwAftncn:
        return sections.handleWord(word);
    case KwHeader:
    case KwHeaderl:
    case KwHeaderr:
    case KwHeaderf:
    case KwFooter:
    case KwFooterl:
    case KwFooterr:
    case KwFooterf:
    case KwChpgn:
        releaseCursor();
        return sections.handleWord(word);

    case KwStylesheet:
    case KwS:
    case KwCs:
        // In the body a style only sets the current formats.
        if (word.id == KwStylesheet || destination != DestBody)
            releaseCursor();
        return styleSheet.handleWord(word);

    // Document settings.
    case KwDeflang:
        return settings.handleWord(word);
    case KwDeftab:
    case KwPaperw:
    case KwPaperh:
    case KwMargl:
    case KwMargr:
    case KwMargt:
    case KwMargb:
        releaseCursor();
        return settings.handleWord(word);

    // The information group.
    case KwInfo:
    case KwTitle:
    case KwSubject:
    case KwAuthor:
    case KwKeywords:
    case KwDoccomm:
    case KwCompany:
        return settings.handleWord(word);

    // Tables.
    case KwIntbl:
    case KwItap:
    case KwTrgaph:
    case KwTrbrdrt:
    case KwTrbrdrl:
    case KwTrbrdrr:
    case KwTrbrdrb:
        paragraphs.endBorderWords();
        [[fallthrough]];
    case KwClmrg:
    case KwClvmrg:
    case KwClbrdrt:
    case KwClbrdrl:
    case KwClbrdrr:
    case KwClbrdrb:
        paragraphs.endBorderWords();
        [[fallthrough]];
    case KwClvertalt:
    case KwClvertalc:
    case KwClvertalb:
    case KwCellx:
    case KwBrdrw:
    case KwBrdrs:
    case KwBrdrcf:
    case KwBrdrnil:
    case KwBrdrnone:
    case KwBrdrtbl:
        // Line words after \brdrt and its kin describe a paragraph's border.
        if (paragraphs.bordersParagraph() && id != KwCellx)
            return paragraphs.handleBorderWord(word);
        [[fallthrough]];
    case KwCldglu:
    case KwCldgll:
    case KwClshdrawnil:
    case KwClcbpat:
    case KwNestcell:
    case KwNestrow:
    case KwCell:
    case KwRow:
    case KwLastrow:
    case KwTrhdr:
    case KwTrkeep:
    case KwTrftsWidth:
    case KwTrwWidth:
    case KwClftsWidth:
    case KwClwWidth:
    case KwTrql:
    case KwTrqc:
    case KwTrqr:
    case KwTrpaddt:
    case KwTrpaddr:
    case KwTrpaddb:
    case KwTrpaddl:
    case KwTrpaddft:
    case KwTrpaddfr:
    case KwTrpaddfb:
    case KwTrpaddfl:
    case KwClpadft:
    case KwClpadfr:
    case KwClpadfb:
    case KwClpadfl:
    case KwClpadt:
    case KwClpadl:
    case KwClpadr:
    case KwClpadb:
        if (notes.collectingNote() || shapes.flattensTables() || sections.collecting()) {
            releaseCursor();
            return notes.handleTableWordInNote(word);
        }
        // Most of these only note a definition; the cursor and what is known
        // of its block stay.
        if (tables.movesCursor(word))
            releaseCursor();
        return tables.handleWord(word);

    // Lists.
    case KwList:
    case KwListtable:
    case KwListhybrid:
    case KwListtemplateid:
    case KwListid:
    case KwListlevel:
    case KwLevelnfc:
    case KwLevelnfcn:
    case KwLevelprepend:
    case KwLevelstartat:
    case KwLeveltext:
    case KwLeveltemplateid:
    case KwLevelmarker:
    case KwListoverridetable:
    case KwLs:
    case KwListoverride:
    case KwIlvl:
    case KwLfolevel:
    case KwListoverridestartat:
        // In the body \ls and \ilvl only set the paragraph's list.
        if ((word.id != KwLs && word.id != KwIlvl) || destination != DestBody)
            releaseCursor();
        return lists.handleWord(word);

    // Older paragraph numbering.
    case KwPn:
    case KwPnlvl:
    case KwPnlvlblt:
    case KwPnlvlbody:
    case KwPnlvlcont:
    case KwPndec:
    case KwPnucrm:
    case KwPnlcrm:
    case KwPnucltr:
    case KwPnlcltr:
    case KwPnord:
    case KwPncard:
    case KwPnordt:
    case KwPnstart:
    case KwPnindent:
    case KwPnhang:
    case KwPntxta:
    case KwPntxtb:
    case KwPnf:
    case KwPnb:
    case KwPni:
    case KwPnrestart:
    case KwPnseclvl:
    case KwPnprev:
    case KwPntext:
        return legacyLists.handleWord(word);

    // Pictures and embedded objects.
    case KwPict:
    case KwPngblip:
    case KwJpegblip:
    case KwWmetafile:
    case KwEmfblip:
    case KwDibitmap:
    case KwWbitmap:
    case KwWbmbitspixel:
    case KwWbmwidthbytes:
    case KwPiccropl:
    case KwPiccropr:
    case KwPiccropt:
    case KwPiccropb:
    case KwShppict:
    case KwNonshppict:
    case KwPicscalex:
    case KwPicscaley:
    case KwPicw:
    case KwPich:
    case KwPicwgoal:
    case KwPichgoal:
    case KwNisusfilename:
    case KwLorvanepdf:
    case KwPdffilename:
    case KwMathmlequation:
        releaseCursor();
        return pictures.handleWord(word);

    // Shapes, drawing objects and embedded objects.
    case KwShp:
    case KwShpgrp:
    case KwShpinst:
    case KwShpleft:
    case KwShpright:
    case KwSp:
    case KwSn:
    case KwSv:
    case KwShptxt:
    case KwShprslt:
    case KwDo:
    case KwDptxbxtext:
    case KwDpxsize:
    case KwObjdata:
        return shapes.handleWord(word);

    // Fields.
    case KwField:
    case KwFldinst:
    case KwFldrslt:
        releaseCursor();
        return fields.handleWord(word);

    // Notes.
    case KwAnnotation:
    case KwAtrfstart:
    case KwAtrfend:
    case KwFootnote:
    case KwFtnalt:
    case KwChftn:
        releaseCursor();
        return notes.handleWord(word);

    default:
        // Known words without an effect of their own: section, header and
        // footer words, note numbering, frame positions, \falt, \ud and the
        // rest. They do not trigger the \* skip.
        return NoError;
    }
}

void LRVTextRtfReaderPrivate::endGroup()
{
    switch (destination) {
    case DestFontTable:
        fonts.endGroup();
        break;
    case DestColorTable:
        colors.endGroup();
        break;
    case DestLevelText:
        lists.endLevelText();
        break;
    case DestLegacyNumbering:
    case DestLegacySectionLevel:
        legacyLists.endGroup();
        break;
    case DestPicture:
        pictures.endPicture();
        break;
    case DestEmbeddedPdf:
        pictures.endEmbeddedPdf();
        break;
    case DestField:
        fields.endField();
        break;
    case DestFieldInstruction:
        fields.endInstruction();
        break;
    case DestAnnotation:
    case DestFootnote:
        notes.endNote();
        break;
    case DestStyleSheet:
        styleSheet.endGroup();
        break;
    default:
        break;
    }
    shapes.closeEnded();
    notes.closeEndedNotes();
    sections.closeEndedGroups();
    pendingText.clear();
    pictureData.clear();
}
