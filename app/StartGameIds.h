#pragma once
// The identifiers of the host object's class registration: the class, its type library and
// the application. Made once for this program and never changed, as the hall finds the class by
// them.

inline constexpr char kStartGameClassId[] = "{FA41AE80-6CF3-46A0-9743-DDDE7F26029B}";
inline constexpr char kStartGameTypeLibId[] = "{A25C53B5-18F2-45B8-ABB7-EE79F55B2CE4}";
inline constexpr char kStartGameAppId[] = "{BB5BB304-0BD8-496B-A9A4-1953E7077666}";
