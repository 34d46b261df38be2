#pragma once
// A point of the 17x17 grid and its 32-bit code, z*10000 + x*100 + y.

#include <cstdint>

using PointCode = std::int32_t;

class CBasePoint {
public:
    CBasePoint() = default;
    CBasePoint(std::int16_t px, std::int16_t py, std::int16_t pz = 0) : x(px), y(py), z(pz) {}
    CBasePoint(const CBasePoint& other) = default;
    CBasePoint& operator=(const CBasePoint& other) = default;
    virtual ~CBasePoint() = default;

    virtual PointCode GetCode() const;
    // Decoders of any code; the point itself plays no part. Codes from outside may be anything:
    // the decoded coordinates are then simply not board points.
    virtual std::int16_t XOfCode(PointCode code) const;
    virtual std::int16_t GetX() const { return x; }
    virtual std::int16_t YOfCode(PointCode code) const;
    virtual std::int16_t GetY() const { return y; }
    virtual std::int16_t ZOfCode(PointCode code) const;
    virtual std::int16_t GetZ() const { return z; }

    void SetCode(PointCode code);
    void CopyFrom(const CBasePoint& other);
    // x and y equal; z is not compared.
    bool IsSame(const CBasePoint& other) const { return x == other.x && y == other.y; }
    bool IsDifferent(const CBasePoint& other) const { return !IsSame(other); }

    static CBasePoint FromCode(PointCode code);

    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t z = 0; // always 0 in this game, yet carried by every copy
};
