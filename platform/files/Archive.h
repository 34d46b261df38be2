#pragma once
// CArchive: the class library's binary archive over a CFile. Numbers are little-endian (int16,
// int32 two's complement, double as IEEE 754); a text is a length prefix and its bytes: one
// byte below 255, else 0xFF and a 16-bit length below 65534, else 0xFF, 0xFFFF and a 32-bit
// length. Reading past the end of the file throws CArchiveException, so a reader of untrusted
// files catches it and refuses the file; a text is only ever as long as the bytes that exist.
// A 16-bit length of 0xFFFE is reserved by the form: reading one throws CArchiveException too.

#include "platform/files/File.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class CArchiveException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CArchive {
public:
    enum Mode { load = 1, store = 0 };

    // The file stays open and owned by the caller; Close (or the destructor) flushes a store.
    CArchive(CFile* file, Mode mode);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    ~CArchive();

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }

    CArchive& operator<<(std::uint8_t value);
    CArchive& operator<<(std::int16_t value);
    CArchive& operator<<(std::uint16_t value);
    CArchive& operator<<(std::int32_t value);
    CArchive& operator<<(std::uint32_t value);
    CArchive& operator<<(double value);
    CArchive& operator<<(const std::string& text);

    CArchive& operator>>(std::uint8_t& value);
    CArchive& operator>>(std::int16_t& value);
    CArchive& operator>>(std::uint16_t& value);
    CArchive& operator>>(std::int32_t& value);
    CArchive& operator>>(std::uint32_t& value);
    CArchive& operator>>(double& value);
    CArchive& operator>>(std::string& text);

    // Writes what is buffered; throws CArchiveException when the file refuses it.
    void Flush();
    void Close();

private:
    void Put(const void* bytes, std::size_t count);
    void Take(void* bytes, std::size_t count);
    template <class Integer> CArchive& PutInteger(Integer value);
    template <class Integer> CArchive& TakeInteger(Integer& value);

    CFile* m_file;
    Mode m_mode;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_position = 0; // next byte to hand out of m_buffer when loading
    bool m_closed = false;
};
