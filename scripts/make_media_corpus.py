#!/usr/bin/env python3
"""Writes the seed corpora of the video-file and clipboard-MIME fuzz targets into fuzz/corpus/:
small whole videos in several containers, and small pictures in the formats another program may
offer on the clipboard. Needs the ffmpeg and ImageMagick command-line tools."""
import os
import subprocess
import tempfile

ROOT = os.path.join(os.path.dirname(__file__), '..', 'fuzz', 'corpus')

# name: ffmpeg output options (two 16 x 16 frames of a test pattern)
VIDEOS = {
    'mjpeg.avi': ['-c:v', 'mjpeg', '-q:v', '20', '-f', 'avi'],
    'raw.avi': ['-c:v', 'rawvideo', '-pix_fmt', 'bgr24', '-s', '8x8', '-f', 'avi'],
    'ffv1.mkv': ['-c:v', 'ffv1', '-f', 'matroska'],
    'mpeg4.mp4': ['-c:v', 'mpeg4', '-q:v', '20', '-f', 'mp4'],
    'mjpeg.mov': ['-c:v', 'mjpeg', '-q:v', '20', '-f', 'mov'],
    'mpeg2.ts': ['-c:v', 'mpeg2video', '-q:v', '20', '-f', 'mpegts'],
    'frames.y4m': ['-pix_fmt', 'yuv420p', '-s', '8x8', '-f', 'yuv4mpegpipe'],
    'anim.gif': ['-f', 'gif'],
}

# name: ImageMagick output (a 5 x 3 gradient)
PICTURES = {
    'png': 'png', 'bmp': 'bmp', 'jpeg': 'jpg', 'gif': 'gif', 'x-ico': 'ico',
    'x-portable-pixmap': 'ppm', 'x-xpixmap': 'xpm',
}
# The clipboard target's type byte: the index of the type in its list.
TYPES = ['png', 'bmp', 'jpeg', 'gif', 'x-ico', 'svg+xml', 'x-portable-pixmap', 'x-xpixmap']
SVG = (b'<svg xmlns="http://www.w3.org/2000/svg" width="6" height="4">'
       b'<rect width="3" height="4" fill="red"/></svg>')


def put(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


def main():
    with tempfile.TemporaryDirectory() as tmp:
        for name, options in VIDEOS.items():
            path = os.path.join(tmp, name)
            subprocess.run(['ffmpeg', '-v', 'error', '-f', 'lavfi', '-i', 'testsrc=size=16x16:rate=5',
                            '-frames:v', '2', '-bitexact'] + options + [path], check=True)
            with open(path, 'rb') as f:
                put('video_file_fuzz', name, f.read())
        for kind, ext in PICTURES.items():
            path = os.path.join(tmp, 'p.' + ext)
            subprocess.run(['convert', '-size', '5x3', 'gradient:red-blue', '-strip', path],
                           check=True)
            with open(path, 'rb') as f:
                put('clipboard_mime_fuzz', kind + '.bin', bytes([TYPES.index(kind)]) + f.read())
    put('clipboard_mime_fuzz', 'svg.bin', bytes([TYPES.index('svg+xml')]) + SVG)


main()
