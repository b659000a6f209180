#pragma once

// Font weights (Qt weights, 100 to 900): the weights a family really has and
// the choice among them, so that a document never asks for a weight that the
// installed family lacks.

#include <QSet>
#include <QString>

// 400 and 700 stay; any other weight goes to the first of 100, 200, ..., 800
// that is at least as heavy; above 800 gives 900.
int snapWeight(int weight);

// The weights of the family's styles in the platform font database (styles
// of unknown weight left out); the default set {300, 400, 700} for an empty
// family or one the database does not know. The styles and weights of the
// 15 most recently asked families are kept.
QSet<int> availableWeights(const QString &family);

// The weight to use for a requested weight among the given ones:
//   - a weight that is in the set is kept;
//   - a set of one weight e gives, for requests up to 500, e when e is at
//     most 500 and else 400; for heavier requests e when e is above 500 and
//     else 700;
//   - otherwise requests up to 500 take the heaviest weight up to 400 (or, when
//     there is none or it is 100, the nearest weight, the lighter of two
//     equally near ones), and a result above 500 becomes 400; heavier requests
//     take the lightest weight at least as heavy (or else the nearest weight
//     less than 100 away, or else 700), and a result up to 500 becomes 700.
// So bold never yields 500 or less and normal never yields more than 500. An
// empty set is taken as the default set {300, 400, 700}.
int closestWeightAmong(const QSet<int> &available, int weight);

// closestWeightAmong(availableWeights(family), weight), remembered per family
// and weight for the life of the process; 400 for an empty family.
int closestAvailableWeight(const QString &family, int weight);
