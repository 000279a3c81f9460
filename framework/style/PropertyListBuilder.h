#pragma once

// What every reader does with the properties it meets: dotted names nest into
// sub-objects, a name met again replaces the value where it first stood, and
// the names, which repeat throughout a style, are decoded once and shared.

#include "StyleTree.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <deque>
#include <memory>
#include <span>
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

// Each distinct spelling of a name is decoded once; the tree shares the text.
// Looking a name up is most of what reading a name costs, so the table is
// open-addressed under a hash of a few multiplications.
class SharedNames {
public:
    template <typename Decode> const QString& get(QByteArrayView bytes, Decode decode)
    {
        const quint64 hash = hashOf(bytes);
        size_t slot = hash & mask_;
        for (quint32 index; !slots_.empty() && (index = slots_[slot]) != 0; slot = (slot + 1) & mask_) {
            const Entry& entry = entries_[index - 1];
            if (entry.hash == hash && QByteArrayView(entry.bytes) == bytes)
                return entry.text;
        }
        return insert(hash, bytes, decode(bytes));
    }

private:
    struct Entry {
        quint64 hash;
        QByteArray bytes;
        QString text;
    };

    static quint64 hashOf(QByteArrayView bytes);
    const QString& insert(quint64 hash, QByteArrayView bytes, QString text);
    // Puts entry index + 1 into the first free slot from its hash on.
    void place(quint32 index);

    std::vector<quint32> slots_;  // index + 1 into entries_, 0 for none
    size_t mask_ = 0;
    std::deque<Entry> entries_;  // never moves an entry
};

}  // namespace fmx
