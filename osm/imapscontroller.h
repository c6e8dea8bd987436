#pragma once

#include <memory>

class QWidget;

namespace OSMaps {

// A modal position picker over a map: the user points at a place and accepts it.
class IPositionPicker
{
public:
    virtual ~IPositionPicker() = default;

    virtual void resize(int width, int height) = 0;
    // Runs modally; true when the user accepted a position.
    virtual bool exec() = 0;
    // Valid after exec() returned true.
    virtual double longitude() const = 0;
    virtual double latitude() const = 0;
    virtual int zoom() const = 0;
};

// What the property forms need of a map: moving it and picking a position on it. The maps
// module registers the implementation; while none is registered callers hold a null pointer.
class IMapsController
{
public:
    virtual ~IMapsController() = default;

    // Centres the map on the position and keeps its zoom.
    virtual void goTo(double longitude, double latitude) = 0;
    // False while no picker can be made (then callers offer no map picking).
    virtual bool canPickPosition() const = 0;
    // A new picker over this controller with `parent` as its parent widget, or null.
    virtual std::unique_ptr<IPositionPicker> createPositionPicker(QWidget *parent) = 0;
};

} // namespace OSMaps
