#include "PropertyListBuilder.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace fmx {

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
        list = nestedProperties((*list)[size_t(position)].value);
    }
}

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

void PropertyListBuilder::NameIndex::added(const std::vector<Property>& list)
{
    if (!positions_.isEmpty())
        positions_.insert(list.back().name.toCaseFolded(), qsizetype(list.size() - 1));
}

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

void moveProperties(std::vector<Property>& from, std::vector<Property>& to)
{
    to.reserve(to.size() + from.size());
    std::move(from.begin(), from.end(), std::back_inserter(to));
    from.clear();
}

quint64 SharedNames::hashOf(QByteArrayView bytes)
{
    quint64 hash = 0x9E3779B97F4A7C15ull ^ quint64(bytes.size());
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    for (; left >= 8; p += 8, left -= 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
        hash ^= hash >> 31;
    }
    if (left > 0) {
        quint64 word = 0;
        std::memcpy(&word, p, size_t(left));
        hash = (hash ^ word) * 0x94D049BB133111EBull;
        hash ^= hash >> 29;
    }
    return hash ^ (hash >> 32);
}

const QString& SharedNames::insert(quint64 hash, QByteArrayView bytes, QString text)
{
    entries_.push_back({hash, bytes.toByteArray(), std::move(text)});
    // At most half full, so a search meets an empty slot soon.
    if (entries_.size() * 2 > slots_.size()) {
        slots_.assign(std::max<size_t>(64, slots_.size() * 2), 0);
        mask_ = slots_.size() - 1;
        for (size_t i = 1; i <= entries_.size(); ++i)
            place(quint32(i));
    } else {
        place(quint32(entries_.size()));
    }
    return entries_.back().text;
}

void SharedNames::place(quint32 index)
{
    size_t slot = entries_[index - 1].hash & mask_;
    while (slots_[slot] != 0)
        slot = (slot + 1) & mask_;
    slots_[slot] = index;
}

}  // namespace fmx
