#pragma once

#include "lrvformatbounds.h"

#include <QtGlobal>

// One dispatched control word: its id, its parameter and the values that
// many words derive from the parameter. Words that give a length take it
// through length(), so a hostile file cannot hand Qt's layout a length no
// word processor accepts (the reader's last pass bounds what gets past).
struct LRVRtfControlWord
{
    int id = 0;
    bool hasParameter = false;
    int parameter = 0;

    // The toggle rule: \b and \b1 switch on, \b0 off.
    bool on() const { return !hasParameter || parameter != 0; }
    // A colour component: the parameter, or 255 without one.
    int component() const { return hasParameter ? parameter : 255; }
    // The parameter as a length in twips, within 22 inches either way.
    int length() const
    {
        return qBound(-LRVFormatLimits::MaxLengthTwips, parameter, LRVFormatLimits::MaxLengthTwips);
    }
};

// Where pending text goes when it is flushed.
enum LRVRtfDestination : int {
    DestBody = 0,
    DestFontTable = 1,
    DestColorTable = 2,
    DestExpandedColorTable = 3,
    DestListTable = 4,
    DestLevelText = 5,
    DestLevelMarker = 6,
    DestListOverrideTable = 7,
    DestListOverride = 8,
    DestPicture = 9,
    DestEmbeddedPdf = 10,
    DestPdfFileName = 11,
    DestPictureFileName = 12,
    DestMathML = 13,
    DestField = 14,
    DestFieldInstruction = 15,
    DestFieldResult = 16,
    DestAnnotation = 20,
    DestFootnote = 21,
    DestStyleSheet = 22,
    // A shape and the parts of it the reader looks into.
    DestShape = 23,
    DestShapeInstruction = 24,
    DestShapePropertyName = 25,
    DestShapePictureValue = 26,
    // Older paragraph numbering: a paragraph's \pn group, a section's
    // \pnseclvl group, the text before and after the number, and the
    // number a \pntext group shows.
    DestLegacyNumbering = 40,
    DestLegacySectionLevel = 41,
    DestLegacyTextBefore = 42,
    DestLegacyTextAfter = 43,
    DestLegacyNumberText = 44,
    // An \lfolevel group of a list override.
    DestListOverrideLevel = 45,
    // A drawing object (\do), the information group and one of its strings.
    DestDrawingObject = 46,
    DestInfo = 47,
    DestInfoText = 48,
};
