/*
 * Assembles property lists from dotted names as they are read, merging repeated names without
 * regard to case and creating sub-objects for the inner segments. Each list has a NameIndex that
 * searches short lists directly and builds a case-folded map once a list grows longer. It also
 * keeps one child index per sub-object position. Two helpers compare and hash short byte names
 * with a few overlapping word loads.
 */
#include "PropertyListBuilder.h"

#include <cstring>
#include <iterator>

namespace fmx {

// Walks one segment per level. Adding ["Fill","Color"] to an empty list appends Fill as an empty
// SubObject, descends into it, and appends Color there with the value. An existing inner segment
// that cannot hold properties is replaced by an empty SubObject. Its child index is then dropped,
// as it is when replaceReadValue returns false, so that index is rebuilt on the next descent.
void PropertyListBuilder::add(std::span<const QString> segments, Value value)
{
    std::vector<Property>* list = &list_;
    NameIndex* names = &index_;
    for (size_t i = 0; i < segments.size(); ++i) {
        const bool last = i + 1 == segments.size();
        qsizetype position = names->find(*list, segments[i]);
        if (position < 0) {
            position = qsizetype(list->size());
            list->push_back({segments[i], last ? std::move(value) : Value(SubObject{})});
            names->added(*list);
        } else {
            Property& existing = (*list)[size_t(position)];
            if (last) {
                if (!replaceReadValue(existing.value, std::move(value)))
                    names->forgetSubObject(position);
            } else if (!nestedProperties(existing.value)) {
                existing.value = SubObject{};
                names->forgetSubObject(position);
            }
        }
        if (last)
            return;
        names = &names->subObject(position);
        // Taken after any push_back into this level, so the pointer into the nested list is not
        // left stale by that append.
        list = nestedProperties((*list)[size_t(position)].value);
    }
}

// Lists of up to kDirectSearch entries are scanned, with the lengths compared before the text.
// Past that size the map of case-folded names is built on the first lookup, then kept current by
// added.
qsizetype PropertyListBuilder::NameIndex::find(const std::vector<Property>& list, const QString& name)
{
    if (list.size() <= kDirectSearch) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].name.size() == name.size() && list[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return qsizetype(i);
        return -1;
    }
    if (positions_.isEmpty())
        for (size_t i = 0; i < list.size(); ++i)
            positions_.insert(list[i].name.toCaseFolded(), qsizetype(i));
    return positions_.value(name.toCaseFolded(), -1);
}

// Until the map exists there is nothing to update, since the direct scan sees the new entry
// anyway.
void PropertyListBuilder::NameIndex::added(const std::vector<Property>& list)
{
    if (!positions_.isEmpty())
        positions_.insert(list.back().name.toCaseFolded(), qsizetype(list.size() - 1));
}

// Child indexes sit at the same positions as their properties, which holds because entries are
// only ever appended. The vector grows on demand.
PropertyListBuilder::NameIndex& PropertyListBuilder::NameIndex::subObject(qsizetype position)
{
    if (subObjects_.size() <= size_t(position))
        subObjects_.resize(size_t(position) + 1);
    auto& sub = subObjects_[size_t(position)];
    if (!sub)
        sub = std::make_unique<NameIndex>();
    return *sub;
}

void PropertyListBuilder::NameIndex::forgetSubObject(qsizetype position)
{
    if (size_t(position) < subObjects_.size())
        subObjects_[size_t(position)].reset();
}

// Appends the moved elements and leaves from empty.
void moveProperties(std::vector<Property>& from, std::vector<Property>& to)
{
    to.reserve(to.size() + from.size());
    std::move(from.begin(), from.end(), std::back_inserter(to));
    from.clear();
}

namespace {

// memcpy reads the word without alignment requirements, in host byte order.
quint64 load64(const char* p)
{
    quint64 word;
    std::memcpy(&word, p, 8);
    return word;
}

quint64 load32(const char* p)
{
    quint32 word;
    std::memcpy(&word, p, 4);
    return word;
}

quint64 mix(quint64 x)
{
    x = (x ^ (x >> 32)) * 0xD6E8FEB86659FD93ull;
    return x ^ (x >> 32);
}

}  // namespace

// For 8 to 16 bytes, two 8-byte loads overlap to cover every byte: with n = 12 they compare bytes
// 0–7 and 4–11. The range 4 to 7 works the same way with 4-byte loads, and other lengths fall back
// to memcmp.
bool sameName(QByteArrayView a, QByteArrayView b)
{
    const size_t n = size_t(a.size());
    if (n != size_t(b.size()))
        return false;
    const char* p = a.data();
    const char* q = b.data();
    if (n >= 8 && n <= 16)
        return load64(p) == load64(q) && load64(p + n - 8) == load64(q + n - 8);
    if (n >= 4 && n < 8)
        return load32(p) == load32(q) && load32(p + n - 4) == load32(q + n - 4);
    return std::memcmp(p, q, n) == 0;
}

// Names are short: a few whole-word loads, overlapping at the end, take all
// their bytes without a loop over single bytes.
quint64 hashName(QByteArrayView bytes)
{
    const char* p = bytes.data();
    const size_t n = size_t(bytes.size());
    quint64 hash = n * 0x9E3779B97F4A7C15ull;
    if (n >= 8) {
        for (size_t i = 0; i + 8 < n; i += 8)
            hash = mix(hash ^ load64(p + i));
        return mix(hash ^ load64(p + n - 8));
    }
    if (n >= 4)
        return mix(hash ^ (load32(p) << 32 | load32(p + n - 4)));
    if (n > 0)
        return mix(hash ^ (quint64(uchar(p[0])) << 16 | quint64(uchar(p[n / 2])) << 8 | uchar(p[n - 1])));
    return hash;
}

}  // namespace fmx
