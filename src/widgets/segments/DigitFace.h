#pragma once

#include <QRawFont>
#include <QString>
#include <cstdint>
#include <memory>

// Size steps and seven-segment faces of the digit group.
namespace DigitFace {

struct SizeStep {
    int positionWidthTwips;
    int heightTwips;
    int fontPoints;
};

constexpr int kTwipsPerPixel = 15;

// 1, 2 and 3 are their own steps; every other value is step 0.
SizeStep sizeStep(int sizeStep);

// 1 → DSEG7 Modern, 2 → DSEG7 Classic Mini, anything else → DSEG7 Classic.
QString family(int faceStyle);

// A face scaled so that one "8" is exactly one position wide.
struct ScaledFace {
    QRawFont font;
    double advance = 0;  // of "8", equal to the position width
    double inkTop = 0;   // top of the "8" ink relative to the baseline (negative)
    double inkHeight = 0;
};

// Shared between all groups of the same face and position width.
std::shared_ptr<const ScaledFace> scaledFace(int faceStyle, bool bold, double positionWidth);

}  // namespace DigitFace
