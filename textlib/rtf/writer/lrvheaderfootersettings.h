#pragma once

/// \file
/// Page headers and footers of a full document: the texts of each kind of
/// page, their fonts and the page-layout switches.

#include "lorvane_export.h"

#include <QString>

#include <array>

/// Header and footer texts of one kind of page, each split into the part at
/// the left margin, the centred part and the part at the right margin.
struct LORVANE_EXPORT LRVHeaderFooterTexts
{
    QString headerLeft;   ///< Header text at the left margin.
    QString headerCentre; ///< Centred header text.
    QString headerRight;  ///< Header text at the right margin.
    QString footerLeft;   ///< Footer text at the left margin.
    QString footerCentre; ///< Centred footer text.
    QString footerRight;  ///< Footer text at the right margin.

    /// True when all six texts are empty.
    bool isEmpty() const
    {
        return headerLeft.isEmpty() && headerCentre.isEmpty() && headerRight.isEmpty() &&
               footerLeft.isEmpty() && footerCentre.isEmpty() && footerRight.isEmpty();
    }
};

/// Headers and footers of a full document (LRVTextRtfWriter::setFullDocument()):
/// one record of texts per kind of page, the fonts of headers and footers and
/// the switches that say which record applies where.
struct LORVANE_EXPORT LRVHeaderFooterSettings
{
    /// Which record holds the texts of which pages.
    enum Record : int {
        DefaultPages = 0,       ///< Every page no other record covers.
        FirstPage = 1,          ///< The first page (with differentFirstPage).
        LeftPages = 2,          ///< Left-hand pages (with facingPages).
        PageGroupFirstPage = 3, ///< The first page of a page group (with pageGroupFirstPage).
        PageGroupPages = 4,     ///< The pages of a page group (with pageGroupHeaders).
    };
    /// The number of records.
    static constexpr int RecordCount = 5;

    QString headerFontFamily;    ///< Font family of the headers; empty: the body's.
    double headerFontSize = 0.0; ///< Font size of the headers in points; 0: the body's.
    QString footerFontFamily;    ///< Font family of the footers; empty: the body's.
    double footerFontSize = 0.0; ///< Font size of the footers in points; 0: the body's.

    bool differentFirstPage = false;  ///< The first page has its own texts.
    bool facingPages = false;         ///< Left and right pages differ.
    bool pageGroupFirstPage = false;  ///< A page group's first page has its own texts.
    bool pageGroupHeaders = false;    ///< Page groups have their own texts.
    bool continuePageNumbers = false; ///< Page numbers run on across sections.
    bool skipSinglePageGroups =
        false;                ///< A page group that fits on one page gets no first-page texts.
    int firstPageOption = -1; ///< -1: none; any other value turns on a title page.

    /// The texts, indexed by Record.
    std::array<LRVHeaderFooterTexts, RecordCount> records;

    /// True when at least one of the texts is not empty.
    bool hasText() const
    {
        for (const LRVHeaderFooterTexts &texts : records) {
            if (!texts.isEmpty())
                return true;
        }
        return false;
    }
};
