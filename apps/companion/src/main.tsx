import "./styles/index.css";
import { bootstrap } from "./app/bootstrap";

bootstrap(document.getElementById("root")!);
