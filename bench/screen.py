"""A terminal's screen, emulated by libvterm (the library the end-to-end
tests render with), for bench/peer.py to tell what a key did: where the
cursor stands and what its row shows."""

import ctypes
import ctypes.util


class _Position(ctypes.Structure):
    _fields_ = [("row", ctypes.c_int), ("col", ctypes.c_int)]


class _Rectangle(ctypes.Structure):
    _fields_ = [("start_row", ctypes.c_int), ("end_row", ctypes.c_int),
                ("start_col", ctypes.c_int), ("end_col", ctypes.c_int)]


def _library():
    name = ctypes.util.find_library("vterm")
    if name is None:
        raise OSError("libvterm is not installed (Debian's libvterm0)")
    library = ctypes.CDLL(name)
    library.vterm_new.restype = ctypes.c_void_p
    library.vterm_new.argtypes = [ctypes.c_int, ctypes.c_int]
    library.vterm_free.argtypes = [ctypes.c_void_p]
    library.vterm_set_utf8.argtypes = [ctypes.c_void_p, ctypes.c_int]
    library.vterm_input_write.restype = ctypes.c_size_t
    library.vterm_input_write.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t]
    library.vterm_obtain_screen.restype = ctypes.c_void_p
    library.vterm_obtain_screen.argtypes = [ctypes.c_void_p]
    library.vterm_screen_reset.argtypes = [ctypes.c_void_p, ctypes.c_int]
    library.vterm_obtain_state.restype = ctypes.c_void_p
    library.vterm_obtain_state.argtypes = [ctypes.c_void_p]
    library.vterm_state_get_cursorpos.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Position)]
    library.vterm_screen_get_text.restype = ctypes.c_size_t
    library.vterm_screen_get_text.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t,
                                              _Rectangle]
    return library


class Screen:
    """A screen of `rows` by `columns`, UTF-8, fed a terminal's output as
    it comes (line feeds already carried out as the terminal does)."""

    _vterm = None

    def __init__(self, rows, columns):
        if Screen._vterm is None:
            Screen._vterm = _library()
        self.columns = columns
        self._terminal = Screen._vterm.vterm_new(rows, columns)
        Screen._vterm.vterm_set_utf8(self._terminal, 1)
        self._screen = Screen._vterm.vterm_obtain_screen(self._terminal)
        Screen._vterm.vterm_screen_reset(self._screen, 1)
        self._state = Screen._vterm.vterm_obtain_state(self._terminal)

    def __del__(self):
        if self._terminal:
            Screen._vterm.vterm_free(self._terminal)

    def write(self, output):
        Screen._vterm.vterm_input_write(self._terminal, output, len(output))

    def cursor(self):
        """The cursor's row and column, from 0."""
        position = _Position()
        Screen._vterm.vterm_state_get_cursorpos(self._state, ctypes.byref(position))
        return position.row, position.col

    def row(self, row):
        """The text of row `row`, as UTF-8."""
        text = ctypes.create_string_buffer(4 * self.columns + 1)
        size = Screen._vterm.vterm_screen_get_text(self._screen, text, len(text) - 1,
                                                   _Rectangle(row, row + 1, 0, self.columns))
        return text.raw[:size]
