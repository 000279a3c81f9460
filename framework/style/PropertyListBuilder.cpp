#include "PropertyListBuilder.h"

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

quint64 hashName(QByteArrayView bytes)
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

}  // namespace fmx
