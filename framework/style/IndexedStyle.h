#pragma once

// The binary style files: the indexed container "FMX_STYLE 2.5" (an index of
// style names and sizes, then one object stream per top-level object) and the
// older "FMX_STYLE 2.0" (one object stream holding the whole tree).

#include "BinaryObjectStream.h"
#include "StyleEvents.h"
#include "StyleTree.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace fmx {

inline constexpr QByteArrayView kIndexedStyleSignature{"FMX_STYLE 2.5"};
inline constexpr QByteArrayView kLegacyStyleSignature{"FMX_STYLE 2.0"};

// True when the bytes begin with "FMX_STYLE", whatever version follows: the
// file is one of the binary style files, not text.
inline bool IsFmxStyleSignature(QByteArrayView firstBytes)
{
    return firstBytes.startsWith("FMX_STYLE");
}

// Extensions (".png", with the dot, compared without regard to case) of the
// image formats the program reads; the indexed reader puts objects whose
// style names end in one of them first.
QStringList IndexedImageExtensions();
// The graphics layer registers the formats its codecs read; until then the
// default list holds the extensions of the codec table that Qt decodes.
void SetIndexedImageExtensions(QStringList extensions);

// "FMX_STYLE 2.5", the index, then each direct child of root as an object
// stream, in child order; root itself is not stored. A root without children
// that is more than an empty container is itself the style: it becomes the
// one stored object. Attachments must already be stored into properties.
QByteArray writeIndexedStyle(const StyleObject& root);
// The names of root's own properties that writeIndexedStyle leaves out (a
// root that holds children keeps none of its own), for telling the user.
QStringList propertiesNotStoredInIndexed(const StyleObject& root);

// Writes what a reader reports as an indexed style, as writeIndexedStyle
// writes the tree: each child of the root becomes one stored object. The
// streams are held until the root ends, since the index of their sizes
// comes first.
class IndexedStyleWriter final : public StyleEventSink {
public:
    // sizeHint: what the streams will likely take, room taken up front.
    explicit IndexedStyleWriter(qsizetype sizeHint = 0);

    void beginObject(const ObjectHeader& header) override;
    void property(std::span<const QString> name, Value value) override;
    void endObject() override;

    // The file, a piece at a time, once the root has ended.
    void writeTo(const std::function<void(QByteArrayView)>& write) const;
    // As propertiesNotStoredInIndexed, with whole dotted names.
    QStringList droppedRootProperties() const { return rootHasChildren_ ? rootProperties_ : QStringList(); }

private:
    struct Stored {
        QString name;
        qsizetype size = 0;
    };

    void dropCurrent();

    int depth_ = 0;  // of the open object
    bool rootIsContainer_ = false;
    bool rootHasChildren_ = false;
    QStringList rootProperties_;
    BinaryWriter streams_;  // of every stored object, one after another
    std::vector<Stored> stored_;
    // The object being stored: the root until its first child, then each child.
    std::optional<BinaryStreamWriter> current_;
    int currentDepth_ = 0;
    qsizetype currentBegin_ = 0;
    QString currentName_;
};

// Reads "FMX_STYLE 2.5": a TStyleContainer root holding first the objects
// whose index names end in an image extension, then the others, each group
// in index order. Throws EReadError naming source, byte offset and fault.
void readIndexedStyle(QByteArrayView data, const QString& source, StyleEventSink& sink);
std::unique_ptr<StyleObject> readIndexedStyle(QByteArrayView data, const QString& source);

// Reads "FMX_STYLE 2.0": the stored tree, root included.
void readLegacyBinaryStyle(QByteArrayView data, const QString& source, StyleEventSink& sink);
std::unique_ptr<StyleObject> readLegacyBinaryStyle(QByteArrayView data, const QString& source);

}  // namespace fmx
