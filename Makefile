# Two commands for a fresh Debian 12 machine: `make run` and `make test`.
.PHONY: run test build setup

run:
	bash scripts/run.sh

test:
	bash scripts/test.sh

build: setup
	bash scripts/build.sh

setup:
	bash scripts/setup.sh
