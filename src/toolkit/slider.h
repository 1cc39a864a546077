#pragma once
// Slider: a horizontal slider (class "SliderPane") that answers the track-bar messages and
// reports changes to its parent with WM_HSCROLL (control id low, value high) and to its change
// listeners. An int value range is mapped onto the pixels the thumb can travel with a float
// number of value units per pixel. Value arithmetic saturates at the int range.
#include <string>

#include "media/rect.h"
#include "toolkit/component.h"

namespace toolkit {

class Slider : public Component {
public:
    Slider();
    ~Slider() override;

    std::string getName() const override;
    LRESULT forwardSize(WPARAM wParam, LPARAM lParam) override;
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void paint(Graphics& g) override;
    bool onKeyDown(WPARAM key, LPARAM lParam) override;
    bool onLButtonUp() override;
    bool onLButtonDown(int x, int y) override;
    bool onMouseMove(int x, int y) override;
    bool onMouseWheel(int x, int y, int keys, int notches) override;
    virtual void drawThumb(Graphics& g);
    virtual void drawValue(Graphics& g);
    // WM_HSCROLL to the parent, then a ChangeEvent (id = value).
    virtual void notifyChange(int value);

    // Clamped to maximum, then to minimum; places the thumb when the step is known.
    void setValue(int value);
    void setRange(int minimum, int maximum);
    void setThumbSize(int width, int height);
    int getValue() const { return value; }
    int getMinimum() const { return minimum; }
    int getMaximum() const { return maximum; }
    int getLineSize() const { return lineSize; }
    void setLineSize(int size) { lineSize = size; }
    void setPageSize(int size) { pageSize = size; }
    int getThumbLength() const { return thumb.width; }
    void setThumbLength(int length) { thumb.width = length; }
    // |maximum - minimum| / pageSize (pageSize below 1 is reset to 5 first).
    int getPageStep();
    void moveBy(int delta);

    const Rect& getThumb() const { return thumb; }
    int getPixelRange() const { return pixelRange; }
    float getStep() const { return step; }
    bool isDragging() const { return dragging; }

private:
    void computeStep();

    Rect thumb{0, 0, 20, 20};
    Rect track{0, 0, 0, 0};
    int dragOffsetX = 0;
    int dragOffsetY = 0;
    bool dragging = false;
    int minimum = 0;
    int maximum = 0;
    int pixelRange = 0;
    float step = 0;
    int value = 0;
    int pageSize = 5;
    int lineSize = 1;
    int thumbCornerRadius = 12;
    COLORREF thumbColor = 0xF5F5F5;
    COLORREF fillColor = 0xD8A366;
};

}  // namespace toolkit
