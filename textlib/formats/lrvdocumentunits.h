#pragma once

// Lengths in formats are held in document units: points x (D / 72), where D is
// the default resolution Qt's text layout assumes. The factor is read once
// per process.

// D / 72.
double lrvDocumentUnitsPerPoint();

// Twips to document units: twips / 20 x D / 72.
double lrvTwipsToDocumentUnits(double twips);

// Document units to twips, rounded half away from zero.
int lrvDocumentUnitsToTwips(double units);

// Fuzzy equality of doubles: equal when |p - q| x 10^12 <= min(|p + 1|, |q + 1|).
bool lrvFuzzyCompare(double p, double q);
