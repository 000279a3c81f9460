#pragma once

// What every reader does with the properties it meets: dotted names nest into
// sub-objects, a name met again replaces the value where it first stood, and
// the names, which repeat throughout a style, are decoded once and shared.

#include "StyleTree.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <algorithm>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

namespace fmx {

// Builds one property list. Names compare without case, as setProperty does.
class PropertyListBuilder {
public:
    explicit PropertyListBuilder(std::vector<Property>& list) : list_(list) {}

    // segments: the parts of a dotted name, at least one.
    void add(std::span<const QString> segments, Value value);

private:
    // Where each name of one list sits. A short list is searched directly;
    // a long one gets a hash, so a list of many properties is still built in
    // linear time.
    class NameIndex {
    public:
        qsizetype find(const std::vector<Property>& list, const QString& name);
        void added(const std::vector<Property>& list);
        NameIndex& subObject(qsizetype position);
        void forgetSubObject(qsizetype position);

    private:
        static constexpr size_t kDirectSearch = 16;
        QHash<QString, qsizetype> positions_;
        std::vector<std::unique_ptr<NameIndex>> subObjects_;  // by position
    };

    std::vector<Property>& list_;
    NameIndex index_;
};

// Readers build an object's list in one list whose room is kept from object
// to object, then hand it over at its exact size: growing each object's own
// list would allocate and move it several times.
void moveProperties(std::vector<Property>& from, std::vector<Property>& to);

quint64 hashName(QByteArrayView bytes);
// Equal bytes, without a library call for the short names that make up a style.
bool sameName(QByteArrayView a, QByteArrayView b);

// A table from the bytes of a name to what they decode to, each spelling
// decoded once. Looking names up is most of what reading them costs, so the
// table is open-addressed under a hash of a few multiplications.
template <typename T> class NameTable {
public:
    // The reference holds until the next call.
    template <typename Decode> const T& get(QByteArrayView bytes, Decode decode)
    {
        const quint64 hash = hashName(bytes);
        size_t slot = hash & mask_;
        for (quint32 index; !slots_.empty() && (index = slots_[slot]) != 0; slot = (slot + 1) & mask_) {
            const Entry& entry = entries_[index - 1];
            if (entry.hash == hash && sameName(entry.bytes, bytes))
                return entry.value;
        }
        return insert(hash, bytes, decode(bytes));
    }

private:
    struct Entry {
        quint64 hash;
        QByteArray bytes;
        T value;
    };

    const T& insert(quint64 hash, QByteArrayView bytes, T value)
    {
        entries_.push_back({hash, bytes.toByteArray(), std::move(value)});
        // At most half full, so a search meets an empty slot soon.
        if (entries_.size() * 2 > slots_.size()) {
            slots_.assign(std::max<size_t>(64, slots_.size() * 2), 0);
            mask_ = slots_.size() - 1;
            for (size_t i = 1; i <= entries_.size(); ++i)
                place(quint32(i));
        } else {
            place(quint32(entries_.size()));
        }
        return entries_.back().value;
    }

    // Puts entry index + 1 into the first free slot from its hash on.
    void place(quint32 index)
    {
        size_t slot = entries_[index - 1].hash & mask_;
        while (slots_[slot] != 0)
            slot = (slot + 1) & mask_;
        slots_[slot] = index;
    }

    std::vector<quint32> slots_;  // index + 1 into entries_, 0 for none
    size_t mask_ = 0;
    std::vector<Entry> entries_;
};

// Each distinct spelling of a name is decoded once; the tree shares the text.
class SharedNames {
public:
    template <typename Decode> QString get(QByteArrayView bytes, Decode decode) { return names_.get(bytes, decode); }

    // The segments of a dotted name ("Fill.Color"): one look-up for the
    // whole, since most properties of a style repeat whole names. The
    // segments stay where they are while the table lives.
    template <typename Decode> std::span<const QString> getDotted(QByteArrayView bytes, Decode decode)
    {
        return dotted_.get(bytes, [&](QByteArrayView whole) {
            std::vector<QString> segments;
            for (qsizetype start = 0;;) {
                const qsizetype dot = whole.indexOf('.', start);
                segments.push_back(get(whole.sliced(start, (dot < 0 ? whole.size() : dot) - start), decode));
                if (dot < 0)
                    return segments;
                start = dot + 1;
            }
        });
    }

private:
    // A growing table moves its vectors, which keeps their elements in place.
    static_assert(std::is_nothrow_move_constructible_v<std::vector<QString>>);

    NameTable<QString> names_;
    NameTable<std::vector<QString>> dotted_;
};

}  // namespace fmx
