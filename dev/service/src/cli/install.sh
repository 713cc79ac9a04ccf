#!/usr/bin/env bash
# The installer address of the stand-in service: the command of the app's set-up page works on
# this machine, but nothing is downloaded or installed.
set -eu
echo "Kalvo (serviço de desenvolvimento): este instalador é um substituto e não instala nada."
echo "Para o kalvo de desenvolvimento, corre dev/engine/bin/kalvo do repositório."
