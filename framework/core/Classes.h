#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <any>
#include <functional>
#include <vector>

namespace fmx {

// How a string list's text was stored, so it is written back the same way.
enum class TTextEncoding { Ansi, UTF8, Unicode, BigEndianUnicode };

// Compares as the framework's string lists do by default: without regard to
// case, in the user's locale.
int CompareTextLocale(const QString& left, const QString& right);

// An ordered list of lines, each with an object attached (any value, often a
// pointer), and "name=value" access.
class TStringList {
public:
    TStringList() = default;
    TStringList(const TStringList&) = default;
    TStringList& operator=(const TStringList&) = default;
    virtual ~TStringList() = default;

    int Count() const { return int(lines_.size()); }
    const QString& operator[](int index) const { return lines_.at(size_t(index)).text; }
    QString Strings(int index) const { return (*this)[index]; }
    void SetStrings(int index, const QString& text);
    const std::any& Objects(int index) const { return lines_.at(size_t(index)).object; }
    // The attached object as T, or a value-initialised T when it holds something else.
    template <typename T> T ObjectAs(int index) const
    {
        const T* held = std::any_cast<T>(&Objects(index));
        return held ? *held : T{};
    }

    int Add(const QString& text) { return AddObject(text, {}); }
    int AddObject(const QString& text, std::any object);
    // Appends "name=value" with the object attached.
    int AddPair(const QString& name, const QString& value, std::any object = {});
    void Insert(int index, const QString& text, std::any object = {});
    void Delete(int index);
    void Clear();
    int IndexOf(const QString& text) const;

    // The text before and after the first "=" of a line; a line without "="
    // has no name and no value.
    QString Names(int index) const;
    QString ValueFromIndex(int index) const;

    QStringList ToStringList() const;
    // Lines joined with CR LF, each line ended by it.
    QString Text() const;

    // Case-insensitive, locale-aware; not stable.
    void Sort();

    // Decodes by the byte-order mark (UTF-8, UTF-16 either way); without one
    // the bytes are taken one character each, so they come back unchanged.
    void LoadFromBytes(const QByteArray& bytes);
    // Throws EFileError when the file cannot be read.
    void LoadFromFile(const QString& fileName);
    // The lines in the encoding they were read in, byte-order mark first,
    // every line ended by CR LF.
    QByteArray SaveToBytes() const;
    TTextEncoding Encoding() const { return encoding_; }

    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }
    // Raised after each change made outside an update, and once at the end of one.
    std::function<void()> OnChange;

private:
    struct Line {
        QString text;
        std::any object;
    };
    void changed();

    std::vector<Line> lines_;
    TTextEncoding encoding_ = TTextEncoding::Ansi;
    int updateCount_ = 0;
    bool changedInUpdate_ = false;
};

}  // namespace fmx
