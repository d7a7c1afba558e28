#pragma once
// Binary records declared once. A record's file form is the list of its members in file order,
// given by specialising RecordLayout<T> with `static constexpr auto fields = std::tuple{...}`;
// the writer, the reader, the record's size and every field's offset come from that list.
// int32, uint32 and float are 4 little-endian bytes, 16-bit integers 2, byte and char arrays are
// copied as they are, other arrays element by element, members that are records themselves by their
// own list. Gap<N> stands for N bytes the file carries but the record does not keep: written as
// zeros, skipped on reading.

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>

#include "platform/binio.h"

namespace platform {

template <class T>
struct RecordLayout;

template <std::size_t N>
struct Gap {};

namespace layout_detail {

template <class T>
concept HasLayout = requires {
    RecordLayout<T>::fields;
};

template <class>
inline constexpr bool kAlwaysFalse = false;

template <class F>
struct FieldTraits;  // member pointer: its value type
template <class T, class V>
struct FieldTraits<V T::*> {
    using Value = V;
};

// Calls f with each entry of the record's list (member pointers and gaps), in file order.
template <class T, class F>
constexpr void ForEachField(F&& f) {
    std::apply([&](const auto&... field) { (f(field), ...); }, RecordLayout<T>::fields);
}

template <class V>
constexpr std::size_t ValueSize();

template <class T>
constexpr std::size_t FieldSize(const T&) {
    return ValueSize<typename FieldTraits<T>::Value>();
}
template <std::size_t N>
constexpr std::size_t FieldSize(const Gap<N>&) {
    return N;
}

template <class V>
constexpr std::size_t ValueSize() {
    if constexpr (std::is_array_v<V>) {
        return std::extent_v<V> * ValueSize<std::remove_extent_t<V>>();
    } else if constexpr (HasLayout<V>) {
        std::size_t size = 0;
        ForEachField<V>([&](const auto& field) { size += FieldSize(field); });
        return size;
    } else {
        static_assert(sizeof(V) == 1 || std::is_same_v<V, float> ||
                          std::is_same_v<V, std::int32_t> || std::is_same_v<V, std::uint32_t> ||
                          std::is_same_v<V, std::int16_t> || std::is_same_v<V, std::uint16_t>,
                      "a record field is a byte, int16, uint16, int32, uint32, float, an array or "
                      "a record");
        return sizeof(V);
    }
}

template <class V>
void WriteValue(ByteWriter& w, const V& v);
template <class V>
void ReadValue(ByteReader& r, V& v);

template <class V>
void WriteValue(ByteWriter& w, const V& v) {
    if constexpr (std::is_array_v<V>) {
        using E = std::remove_extent_t<V>;
        if constexpr (sizeof(E) == 1 && !HasLayout<E>)
            w.Bytes(v, sizeof v);
        else
            for (const E& e : v) WriteValue(w, e);
    } else if constexpr (HasLayout<V>) {
        ForEachField<V>([&](const auto& field) {
            if constexpr (std::is_member_object_pointer_v<std::remove_cvref_t<decltype(field)>>)
                WriteValue(w, v.*field);
            else
                w.Zeros(FieldSize(field));
        });
    } else if constexpr (std::is_same_v<V, float>) {
        w.F32(v);
    } else if constexpr (sizeof(V) == 4) {
        w.U32(static_cast<std::uint32_t>(v));
    } else if constexpr (sizeof(V) == 2) {
        w.U16(static_cast<std::uint16_t>(v));
    } else if constexpr (sizeof(V) == 1) {
        w.U8(static_cast<std::uint8_t>(v));
    } else {
        static_assert(kAlwaysFalse<V>);
    }
}

template <class V>
void ReadValue(ByteReader& r, V& v) {
    if constexpr (std::is_array_v<V>) {
        using E = std::remove_extent_t<V>;
        if constexpr (sizeof(E) == 1 && !HasLayout<E>)
            r.Bytes(v, sizeof v);
        else
            for (E& e : v) ReadValue(r, e);
    } else if constexpr (HasLayout<V>) {
        ForEachField<V>([&](const auto& field) {
            if constexpr (std::is_member_object_pointer_v<std::remove_cvref_t<decltype(field)>>)
                ReadValue(r, v.*field);
            else
                r.Skip(FieldSize(field));
        });
    } else if constexpr (std::is_same_v<V, float>) {
        v = r.F32();
    } else if constexpr (sizeof(V) == 4) {
        v = static_cast<V>(r.U32());
    } else if constexpr (sizeof(V) == 2) {
        v = static_cast<V>(r.U16());
    } else if constexpr (sizeof(V) == 1) {
        v = static_cast<V>(r.U8());
    } else {
        static_assert(kAlwaysFalse<V>);
    }
}

}  // namespace layout_detail

// Bytes of the record's file form.
template <class T>
constexpr std::size_t RecordSize() {
    return layout_detail::ValueSize<T>();
}

// Offset of a member in the record's file form.
template <class T, class M>
constexpr std::size_t FieldOffset(M T::*member) {
    std::size_t offset = 0;
    std::size_t found = SIZE_MAX;
    layout_detail::ForEachField<T>([&](const auto& field) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, M T::*>)
            if (field == member) found = offset;
        offset += layout_detail::FieldSize(field);
    });
    return found;
}

template <class T>
void WriteRecord(ByteWriter& w, const T& record) {
    layout_detail::WriteValue(w, record);
}

// Reads RecordSize<T>() bytes into the record; a short read fails the reader (r.Ok()).
template <class T>
void ReadRecord(ByteReader& r, T& record) {
    layout_detail::ReadValue(r, record);
}

}  // namespace platform
