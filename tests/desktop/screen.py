"""What the screen shows: pixels to check, screenshots for people to look at."""
import subprocess

from Xlib import X


class Screen:
    def __init__(self, x_display):
        self.root = x_display.screen().root

    def pixels(self, left, top, width, height):
        """The screen's pixels in a rectangle, as rows of (r, g, b)."""
        data = self.root.get_image(left, top, width, height, X.ZPixmap, 0xFFFFFFFF).data
        return [[(data[offset + 2], data[offset + 1], data[offset])
                 for offset in range(row * width * 4, (row + 1) * width * 4, 4)]
                for row in range(height)]

    @staticmethod
    def screenshot(path):
        """Saves the whole screen as a PNG (needs ImageMagick's import)."""
        subprocess.run(["import", "-window", "root", path], check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
