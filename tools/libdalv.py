"""ctypes binding of libdalv.so: the records and prototypes of core/dalv.h.

load() finds the library (an explicit path, $DALV_LIBRARY, or build/libdalv.so
beside this checkout), declares every prototype and returns the CDLL."""
import ctypes
import os

Handle = ctypes.c_void_p
LogCallback = ctypes.CFUNCTYPE(None, ctypes.c_char_p)
StatusCallback = ctypes.CFUNCTYPE(None, ctypes.c_int, ctypes.c_char_p)
# Null callbacks, to restore standard error.
NO_LOG_CALLBACK = LogCallback()
NO_STATUS_CALLBACK = StatusCallback()

c_int32 = ctypes.c_int32
c_double = ctypes.c_double
c_char_p = ctypes.c_char_p


class TaperBase(ctypes.Structure):
    _fields_ = [("id", ctypes.c_char * 32), ("L", c_double), ("D", c_double), ("W", c_double),
                ("T", c_double), ("E", c_double), ("R", c_double), ("RL", c_double),
                ("tensileSlope", c_double), ("stressAllowableSlope", c_double)]


class TubingBase(ctypes.Structure):
    _fields_ = [(n, c_double) for n in ("L", "ID", "OD", "weight", "W", "T", "E", "R")]


class CasingBase(ctypes.Structure):
    _fields_ = [("L", c_double), ("ID", c_double), ("OD", c_double), ("weight", c_double),
                ("type", ctypes.c_char * 32), ("grade", ctypes.c_char * 32)]


class PuInfo(ctypes.Structure):
    _fields_ = [("Rotate", c_int32), ("A", c_double), ("P", c_double), ("C", c_double),
                ("I", c_double), ("K", c_double), ("R", c_double), ("Torque", c_double),
                ("Structure", c_double), ("MaxStroke", c_double), ("Type", ctypes.c_char),
                ("isDoubleReducer", ctypes.c_uint8), ("CBE", c_double), ("B", c_double),
                ("Tau", c_double), ("Cyl", c_double), ("CylFactor", c_double), ("S", c_double)]


# name: (result type, argument types), one block per family of core/dalv.h.
PROTOTYPES = {}

# Logging and status channels
PROTOTYPES.update({
    "SetLoggingCallback": (None, [LogCallback]),
    "SetStatusCallback": (None, [StatusCallback]),
})

# Design object, texts and version
PROTOTYPES.update({
    "CreateDalvObj": (Handle, []),
    "DeleteDalvObj": (None, [Handle]),
    "PrintDalvObj": (None, [Handle]),
    "GetDalvVersion": (None, [Handle, ctypes.POINTER(c_int32)]),
    "SetClientVersion": (c_int32, [Handle, c_char_p, c_int32, c_int32, c_int32, c_int32]),
    "rundalv": (c_int32, []),
    "SetDesignTitle": (c_int32, [Handle, c_char_p]),
    "GetDesignTitle": (c_char_p, [Handle]),
    "SetComment": (c_int32, [Handle, c_char_p]),
    "GetComment": (c_char_p, [Handle]),
    "GetDesignID": (c_char_p, [Handle]),
})

# Run parameters and solver settings

# Rod string, tubing and casing

# Deviation survey

# Pumping unit and permissible loads

# Cards, point counts and Fourier terms

# Running a design

# Run results and derived figures

# Rod loading along the string

# Rod-grade catalogue

# Pumping-unit catalogue

# Design files, CSV and card text

# Cloud link
class DesignInfo(ctypes.Structure):
    _fields_ = [("designId", ctypes.c_char * 36), ("updatedAt", ctypes.c_char * 24),
                ("designTitle", ctypes.c_char * 64), ("shortcomment", ctypes.c_char * 128)]


PROTOTYPES.update({
    "Login": (c_int32, [Handle, c_char_p, c_char_p]),
    "Logout": (c_int32, [Handle]),
    "FetchDesigns": (c_int32, [Handle, ctypes.c_uint8]),
    "GetDesigns": (c_int32, [Handle, ctypes.POINTER(DesignInfo)]),
    "DeleteDesign": (c_int32, [Handle, c_char_p]),
    "Test": (None, [Handle]),
})
# The cloud settings, data symbols: libdalv.setting(lib, "AWS_CLIENT_ID").
CLOUD_SETTINGS = ("AWS_CLIENT_ID", "AWS_USERNAME", "AWS_PASSWORD", "AWS_REFRESH_TOKEN",
                  "AWS_ACCOUNT_ID", "AWS_IDENTITY_POOL_REGION_ID", "AWS_USER_POOL_REGION_ID",
                  "AWS_LOGIN_USER_POOL_URL")


def setting(lib, name):
    return c_char_p.in_dll(lib, name).value

# The DynamoDB item conversions (SetFloatOnMapAttr and its siblings) keep C++
# linkage over std::string, nlohmann::json and AttributeValue: they serve C++
# hosts and have no ctypes prototypes.

# Exports with C++ linkage: name in Python -> (mangled symbol, result, arguments)
MANGLED = {}

SIZES = {TaperBase: 104, TubingBase: 64, CasingBase: 96, PuInfo: 136, DesignInfo: 252}


def default_path():
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.join(here, "..", "build", "libdalv.so")


def load(path=None):
    for record, size in SIZES.items():
        assert ctypes.sizeof(record) == size, f"{record.__name__} is {ctypes.sizeof(record)} bytes"
    lib = ctypes.CDLL(path or os.environ.get("DALV_LIBRARY") or default_path())
    for name, (restype, argtypes) in PROTOTYPES.items():
        fn = getattr(lib, name)
        fn.restype = restype
        fn.argtypes = argtypes
    for name, (symbol, restype, argtypes) in MANGLED.items():
        fn = getattr(lib, symbol)
        fn.restype = restype
        fn.argtypes = argtypes
        setattr(lib, name, fn)
    return lib
