/*
 * Packs a point into one decimal number and unpacks it with division and remainder.
 */
#include "model/BasePoint.h"

PointCode CBasePoint::GetCode() const {
    // The round trip needs x and y within 0..99: x 8, y 12, z 0 gives 812, from which 812 % 10000
    // / 100 is 8 and 812 % 100 is 12.
    return z * 10000 + x * 100 + y;
}

std::int16_t CBasePoint::XOfCode(PointCode code) const {
    return static_cast<std::int16_t>((code % 10000) / 100);
}

std::int16_t CBasePoint::YOfCode(PointCode code) const {
    return static_cast<std::int16_t>(code % 100);
}

std::int16_t CBasePoint::ZOfCode(PointCode code) const {
    return static_cast<std::int16_t>(code / 10000);
}

void CBasePoint::SetCode(PointCode code) {
    x = XOfCode(code);
    y = YOfCode(code);
    z = ZOfCode(code);
}

void CBasePoint::CopyFrom(const CBasePoint& other) {
    x = other.x;
    y = other.y;
    z = other.z;
}

CBasePoint CBasePoint::FromCode(PointCode code) {
    CBasePoint point;
    point.SetCode(code);
    return point;
}
