#pragma once
// The bound on pictures: Qt's layout of a paragraph grows with the square of
// the pictures in it. Those past MaxImagesPerBlock in a paragraph or
// MaxImagesPerPage in the page are left out.

namespace Bounds {

class TPictureBound {
public:
    // Whether the next picture reaches Qt.
    bool Admit();
    // A block, a table or a part of one starts: a new paragraph.
    void BlockEnds() { m_blockImages = 0; }
    void Report() const;

private:
    int m_pageImages = 0, m_blockImages = 0, m_imagesCut = 0;
};

} // namespace Bounds
