"""The end-to-end harness, one module per concern.

    waiting      polls with deadlines, the failure and skip signals
    processes    children that end with the harness
    buses        the private accessibility bus on the D-Bus session
    accessible   AT-SPI: reading the program's windows and components
    x11          Xvfb, openbox, and what X says of the program's windows
    xinput       keys and clicks through xdotool
    pictures     screenshots and colours through ImageMagick
    desktop      one private desktop session with the program in it (X11)
    wayland      the same session on a headless weston
"""
