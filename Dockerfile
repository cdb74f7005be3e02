# ppt95 serve in a container, on Debian's slim image: built from this source
# tree in one stage, run from the Debian packages it makes in the next.
#   docker build -t ppt95-serve .
#   docker run --rm -p 9995:9995 ppt95-serve
FROM debian:bookworm-slim AS build
RUN apt-get update && apt-get install -y --no-install-recommends \
      build-essential cmake ninja-build pkg-config file dpkg-dev help2man \
      libgsf-1-dev libcli11-dev nlohmann-json3-dev libcairo2-dev libpango1.0-dev libfontconfig-dev \
      libwmf-dev libgdk-pixbuf-2.0-dev libzip-dev libxml2-dev libqpdf-dev libcpp-httplib-dev libarchive-dev \
    && rm -rf /var/lib/apt/lists/*
COPY . /src
RUN cmake -S /src -B /build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
      -DPPT95_BENCHMARKS=OFF -DPPT95_PYTHON=OFF \
    && cmake --build /build \
    && cd /build && cpack -G DEB

FROM debian:bookworm-slim
COPY --from=build /build/*.deb /tmp/packages/
RUN apt-get update \
    && apt-get install -y --no-install-recommends \
         /tmp/packages/libppt95filter1_*.deb /tmp/packages/ppt95_*.deb fonts-liberation2 \
    && rm -rf /var/lib/apt/lists/* /tmp/packages
USER nobody
EXPOSE 9995
# In a container the network is its own: listen on every address of it.
ENTRYPOINT ["/usr/bin/ppt95-serve", "--listen", "0.0.0.0:9995"]
# SIGTERM finishes the requests accepted; orchestrators probe GET /health.
STOPSIGNAL SIGTERM
