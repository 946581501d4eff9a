#pragma once

#include <cstdint>
#include <cstring>

// The fuzzer's bytes, taken value by value; past the end every value reads as zero.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool Empty() const { return m_size == 0; }
    std::size_t Size() const { return m_size; }
    const std::uint8_t* Data() const { return m_data; }

    template <typename T>
    T Take()
    {
        T value{};
        const std::size_t taken = m_size < sizeof value ? m_size : sizeof value;
        if (taken == 0)
            return value;
        std::memcpy(&value, m_data, taken);
        m_data += taken;
        m_size -= taken;
        return value;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};
