// The page in the screen's own pixels: the canvas holds one pixel for each
// device pixel, so the saver draws sharp 3x3 dots at any pixel ratio or zoom.

// A length in CSS pixels as device pixels, at least 1.
function lumivexDevicePixels(cssPixels) {
  return Math.max(1, Math.round(cssPixels * (window.devicePixelRatio || 1)));
}

// Shows the canvas at its size in CSS pixels, one canvas pixel on each
// device pixel.
function lumivexFitCanvas(canvas) {
  const ratio = window.devicePixelRatio || 1;
  canvas.style.width = canvas.width / ratio + "px";
  canvas.style.height = canvas.height / ratio + "px";
}
