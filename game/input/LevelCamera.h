#pragma once
#include "core/Vector3.h"

// What the levels ask of the scene camera: the fit and current zooms, and eased moves.
class CLevelCamera {
public:
    // The zoom at which a picture side fills the screen side beside the toolbar (the whole side
    // when ignored); 1.0 for a side that is not above 0.
    virtual float GetFitZoomRatioX(float width, bool ignoreWidth) const = 0;
    virtual float GetFitZoomRatioY(float height, bool ignoreHeight) const = 0;
    virtual float GetFitZoomRatio(float width, float height, bool ignoreHeight, bool ignoreWidth) const = 0;
    // The zoom (the current level's fit zoom while unset, 1.0 without a level).
    virtual float GetSceneZoom() const = 0;
    // Eases the camera towards (x, -y, z) at zoom (-1.0: the fit zoom), both clamped first; a
    // free camera only, and only when the target differs.
    virtual void MoveTo(const Vector3& position, float zoom) = 0;
    virtual void MoveToMaxXMinY() = 0;
    virtual void MoveToMaxXMaxY() = 0;

protected:
    ~CLevelCamera() = default;
};
