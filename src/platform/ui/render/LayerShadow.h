#pragma once

typedef struct _cairo cairo_t;
class CALayer;

// A layer's drop shadow, drawn under the layer in its own coordinates: the layer's shape (its
// rounded bounds when it has a background, else its border's ring) moved by the shadow offset,
// softened over about the shadow radius (three box blurs, close to a Gaussian) and filled with the
// shadow colour (black unless set) at the shadow opacity. Nothing for a layer at shadow opacity 0,
// a layer that clips to its bounds (which cuts its own shadow away) or one without a background or
// border. A layer's other content does not cast a shadow here.
class LayerShadow {
 public:
  static void paint(const CALayer& layer, cairo_t* context);
};
