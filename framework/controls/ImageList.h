/*
 * Keeps pictures in the order they were added; Add returns the new picture's index, counting from
 * 0.
 */
#pragma once

#include <QIcon>
#include <QImage>

#include <vector>

namespace fmx {

// Pictures that buttons show by index.
class TImageList {
public:
    int Add(const QImage& picture)
    {
        pictures_.push_back(picture);
        return int(pictures_.size()) - 1;
    }
    int Count() const { return int(pictures_.size()); }
    // at throws std::out_of_range for a negative index or one at Count or beyond.
    const QImage& Picture(int index) const { return pictures_.at(size_t(index)); }
    QIcon Icon(int index) const { return QIcon(QPixmap::fromImage(Picture(index))); }

private:
    std::vector<QImage> pictures_;
};

}  // namespace fmx
